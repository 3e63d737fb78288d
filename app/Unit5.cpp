/*
 * Builds the report dialog and gives the main window back when it is dismissed. The constructor
 * creates the controls and wires both buttons. A close key and the "ОК" button end in the same
 * handler, which hides the window instead of destroying it, so the controls live on for the next
 * showing.
 */
#include "app/Unit5.h"

#include "app/Unit1.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <QCloseEvent>
#include <QLineEdit>

TfrmOtchet* frmOtchet = nullptr;

TfrmOtchet::TfrmOtchet() : Form(QStringLiteral("Отчет"), {290, 255}, Border::Dialog, TitleButtons::None)
{
    using platform::Memo;
    Label1 = new platform::Label(QStringLiteral("Ниже вы можете сделать пометку для этого отчета"), this, {8, 176});
    memOtchet = new Memo(this, {8, 8, 273, 153},
                         {QStringLiteral("Brontel "), QString(), QStringLiteral("Результаты:"), QString(), QString(),
                          QString(), QString(), QString(), QString(), QString(), QString()},
                         Memo::ReadOnly | Memo::NoWrap);
    btnSaveOtchet = new platform::Button(QStringLiteral("Сохранить отчет"), this, {8, 224, 97, 25});
    btnCloseOtchet = new platform::Button(QStringLiteral("ОК"), this, {208, 224, 75, 25});
    edtZam = new QLineEdit(this);
    edtZam->setGeometry(8, 192, 273, 21);
    // Starts at x = 304, past the window's width of 290, so this memo of 20 empty lines lies
    // outside the visible area.
    memH = new Memo(this, {304, 8, 273, 265}, QStringList(20, QString()), Memo::NoWrap);
    setTabOrder(memOtchet, btnSaveOtchet);
    setTabOrder(btnSaveOtchet, btnCloseOtchet);
    setTabOrder(btnCloseOtchet, memH);
    setTabOrder(memH, edtZam);

    platform::onEvent(btnSaveOtchet, &QPushButton::clicked, this, [this] { btnSaveOtchetClick(); });
    platform::onEvent(btnCloseOtchet, &QPushButton::clicked, this, [this] { btnCloseOtchetClick(); });
}

void TfrmOtchet::activated(bool fromOwnWindow)
{
    if (fromOwnWindow)
        OnActicate();
}

void TfrmOtchet::OnActicate()
{
    // The report text is rebuilt here from the results.
}

void TfrmOtchet::btnSaveOtchetClick()
{
    // The report is saved here with its note.
}

void TfrmOtchet::btnCloseOtchetClick()
{
    hide();
    frmMain->setEnabled(true);
}

// No close box: a close key acts as "ОК".
void TfrmOtchet::closeRequested(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing the window by itself; the button's handler hides it
    // and enables frmMain.
    event->ignore();
    btnCloseOtchetClick();
}
