#pragma once
// The error window of the test run: no test is ticked.
#include "platform/gui/form.h"

namespace platform {
class Button;
class Label;
} // namespace platform

class TfrmError : public platform::Form {
    Q_OBJECT
public:
    TfrmError();

    platform::Label* lblError;
    platform::Button* btnError;

protected:
    void closeRequested(QCloseEvent* event) override;

private:
    void btnErrorClick();
};

extern TfrmError* frmError;
