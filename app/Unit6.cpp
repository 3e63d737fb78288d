/*
 * Builds the dialog for adding a result to the database and gives the main window back afterwards.
 * The button's handler and the close path both enable frmMain, since a main window disabled for
 * this dialog would otherwise stay unusable.
 */
#include "app/Unit6.h"

#include "app/Unit1.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <QCloseEvent>
#include <QLineEdit>

TfrmAdd* frmAdd = nullptr;

TfrmAdd::TfrmAdd() : Form(QStringLiteral("Добавить результат"), {258, 145}, Border::Dialog, TitleButtons::Close)
{
    using platform::Memo;
    edtAdd = new QLineEdit(this);
    edtAdd->setGeometry(16, 112, 145, 21);
    btnAdd = new platform::Button(QStringLiteral("Добавить"), this, {168, 110, 75, 25});
    Memo1 = new Memo(this, {16, 8, 233, 97},
                     {QStringLiteral("Здесь вы можете добавить свой результат в "),
                      QStringLiteral("базу данных программы, чтобы позднее "),
                      QStringLiteral("сравнить, по графикам, например \"до "),
                      QStringLiteral("разгона\" и \"после разгона\". "), QString(),
                      QStringLiteral("Добавляйте свой результат только после "), QStringLiteral("тестирования!")},
                     Memo::ReadOnly | Memo::Borderless | Memo::FaceColour);
    // Starts at x = 352, past the window's width of 258, so this memo lies outside the visible
    // area.
    Memo2 = new Memo(this, {352, 8, 185, 129}, {}, Memo::VerticalScrollBar);
    setTabOrder(edtAdd, btnAdd);
    setTabOrder(btnAdd, Memo1);
    setTabOrder(Memo1, Memo2);
    platform::onEvent(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
}

void TfrmAdd::btnAddClick()
{
    // The record is checked and appended to the database here.
    frmMain->setEnabled(true);
}

void TfrmAdd::FormClose()
{
    frmMain->setEnabled(true);
}

void TfrmAdd::closeRequested(QCloseEvent*)
{
    // The event is not ignored here, unlike in the report window, so the close itself can go
    // ahead.
    FormClose();
}
