/*
 * Shows a small notice with one button. The click and the close key share one handler, which hides
 * the window.
 */
#include "windows/Unit3.h"

#include "platform/gui/application.h"
#include "platform/gui/controls.h"

#include <QCloseEvent>

TfrmError* frmError = nullptr;

TfrmError::TfrmError() : Form(QStringLiteral("Ошибка!"), {153, 73}, Border::Dialog, TitleButtons::None)
{
    lblError = new platform::Label(QStringLiteral("Не выбран ни один тест!"), this, {16, 12});
    btnError = new platform::Button(QStringLiteral("ОК"), this, {40, 37, 73, 25});
    platform::onEvent(btnError, &QPushButton::clicked, this, [this] { btnErrorClick(); });
}

// Unlike the other windows' handlers, this one does not call enableOwner.
void TfrmError::btnErrorClick()
{
    hide();
}

// No close box: a close key acts as "ОК".
void TfrmError::closeRequested(QCloseEvent* event)
{
    event->ignore();
    btnErrorClick();
}
