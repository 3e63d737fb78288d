#pragma once
// The burn-in window.
#include "platform/gui/form.h"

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

    // "Остановить": the stop flag raised, this window hidden, the main window
    // enabled. The burn-in also ends this way on a wrong result.
    void btnStopBurnClick();

protected:
    void closeRequested(QCloseEvent* event) override;
};

extern TfrmBurn* frmBurn;
