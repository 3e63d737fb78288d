#pragma once
// The add-result window: appends the user's result to the database.
#include "platform/gui/form.h"

class QLineEdit;
namespace platform {
class Button;
class LineBuffer;
class Memo;
} // namespace platform

class TfrmAdd : public platform::Form {
    Q_OBJECT
public:
    TfrmAdd();

    QLineEdit* edtAdd;
    platform::Button* btnAdd;
    platform::Memo* Memo1;
    platform::LineBuffer* Memo2;

protected:
    void closeRequested(QCloseEvent* event) override;

private:
    void btnAddClick();
    void FormClose();
};

extern TfrmAdd* frmAdd;
