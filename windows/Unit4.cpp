/*
 * Builds the window shown during the burn-in and turns its button into a stop request. The button
 * and the close key take the same path: raise the flag, hide, enable the owner.
 */
#include "windows/Unit4.h"

#include "bench/stopflag.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "resources/pictures.h"

#include <QCloseEvent>

TfrmBurn* frmBurn = nullptr;

TfrmBurn::TfrmBurn() : Form(QStringLiteral("Разогрев"), {313, 112}, Border::Dialog, TitleButtons::None)
{
    using platform::Memo;
    // The picture's box is 121 high in a window of 112, so its bottom 9 pixels fall outside.
    Image1 = new platform::Picture(this, {0, 0, 73, 121}, resources::burnFlame(), platform::Picture::Mode::Proportional);
    Image1->setTransparent(true);
    Memo1 = new Memo(this, {72, 8, 241, 57},
                     {QStringLiteral("Сейчас программа максимально нагружает "),
                      QStringLiteral("процессор. Обычно это используется для "),
                      QStringLiteral("проверки эффективности охлаждения или "),
                      QStringLiteral("стабильности системы при разгоне.")},
                     Memo::Borderless | Memo::FaceColour);
    btnStopBurn = new platform::Button(QStringLiteral("Остановить"), this, {112, 80, 89, 25});
    setTabOrder(btnStopBurn, Memo1);
    btnStopBurn->setFocus();
    platform::onEvent(btnStopBurn, &QPushButton::clicked, this, [this] { btnStopBurnClick(); });
}

void TfrmBurn::btnStopBurnClick()
{
    // The request is left in the button's Tag; this handler returns without waiting for the load
    // to end.
    btnStopBurn->Tag = bench::StopRequested;
    hide();
    enableOwner();
}

// No close box: a close key acts as "Остановить".
void TfrmBurn::closeRequested(QCloseEvent* event)
{
    event->ignore();
    btnStopBurnClick();
}
