#pragma once
// The restore window: asks before writing the factory database.
#include "platform/gui/form.h"

namespace platform {
class Button;
class LineBuffer;
class Memo;
} // namespace platform

class TfrmBase0 : public platform::Form {
    Q_OBJECT
public:
    TfrmBase0();

    platform::Memo* Memo1;
    platform::Button* Button1;
    platform::Button* Button2;
    platform::LineBuffer* Memo2;

protected:
    void closeRequested(QCloseEvent* event) override;

private:
    void Button1Click();
    void Button2Click();
    void FormClose();
};

extern TfrmBase0* frmBase0;
