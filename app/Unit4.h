/*
 * Declares a window with an image, a memo and a stop button; its closeRequested override decides
 * what a close attempt does.
 */
#pragma once
// The burn-in window.
#include "platform/form.h"

namespace platform {
class Button;
class Memo;
class Picture;
} // namespace platform

class TfrmBurn : public platform::Form {
    Q_OBJECT
public:
    TfrmBurn();

    platform::Picture* Image1;
    platform::Memo* Memo1;
    platform::Button* btnStopBurn;

protected:
    void closeRequested(QCloseEvent* event) override;

private:
    void btnStopBurnClick();
};

extern TfrmBurn* frmBurn;
