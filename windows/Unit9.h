/*
 * Declares a window that only displays a picture and text; its one action is to enable the owner
 * on closing.
 */
#pragma once
// The About window.
#include "platform/gui/form.h"

namespace platform {
class Memo;
class Picture;
} // namespace platform

class TfrmInfo : public platform::Form {
    Q_OBJECT
public:
    TfrmInfo();

    platform::Picture* Image1;
    platform::Memo* Memo1;

protected:
    void closeRequested(QCloseEvent* event) override;

private:
    void FormClose();
};

extern TfrmInfo* frmInfo;
