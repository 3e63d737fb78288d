/*
 * Declares the report dialog: a memo for the report text, a field for the note, and save and close
 * buttons, with overrides that react to activation and to close requests.
 */
#pragma once
// The report window.
#include "platform/form.h"

class QLineEdit;
namespace platform {
class Button;
class Label;
class Memo;
} // namespace platform

class TfrmOtchet : public platform::Form {
    Q_OBJECT
public:
    TfrmOtchet();

    platform::Label* Label1;
    platform::Memo* memOtchet;
    platform::Button* btnSaveOtchet;
    platform::Button* btnCloseOtchet;
    QLineEdit* edtZam;
    platform::Memo* memH;

protected:
    void activated(bool fromOwnWindow) override;
    void closeRequested(QCloseEvent* event) override;

private:
    void OnActicate();
    void btnSaveOtchetClick();
    void btnCloseOtchetClick();
};

extern TfrmOtchet* frmOtchet;
