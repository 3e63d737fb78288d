/*
 * Creates the program's windows, ties them to the main one and deletes them in reverse order. The
 * global pointers are valid only between the two calls.
 */
#include "windows/forms.h"

#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/Unit7.h"
#include "windows/Unit8.h"
#include "windows/Unit9.h"
#include "bench/testtable.h"

void createForms()
{
    frmMain = new TfrmMain;
    frmTest = new TfrmTest;
    frmError = new TfrmError;
    frmBurn = new TfrmBurn;
    frmOtchet = new TfrmOtchet;
    frmAdd = new TfrmAdd;
    Form7 = new TForm7;
    frmBase0 = new TfrmBase0;
    frmInfo = new TfrmInfo;
    // Every other window belongs to the main window and stays above it.
    const std::initializer_list<platform::Form*> secondary = {frmTest,  frmError, frmBurn,  frmOtchet,
                                                              frmAdd,   Form7,    frmBase0, frmInfo};
    for (platform::Form* form : secondary)
        form->setOwner(frmMain);
}

template <typename T>
static void destroy(T*& form)
{
    // The pointer is taken by reference, so the global itself becomes null and a repeated call
    // deletes nothing.
    delete form;
    form = nullptr;
}

void destroyForms()
{
    destroy(frmInfo);
    destroy(frmBase0);
    destroy(Form7);
    destroy(frmAdd);
    destroy(frmOtchet);
    destroy(frmBurn);
    destroy(frmError);
    destroy(frmTest);
    // The owner goes last, after the windows that belong to it.
    destroy(frmMain);
}

QString testCaption(int test)
{
    // Tests count from 1 and the table from 0: test 1 reads Tests[0]. The range is not checked.
    const bench::TestInfo& info = bench::Tests[test - 1];
    return QStringLiteral("Тест %1: %2").arg(info.number).arg(info.title);
}
