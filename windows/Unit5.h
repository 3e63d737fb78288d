#pragma once
// The report window.
#include "platform/gui/form.h"

#include <QDateTime>
#include <QLocale>
#include <functional>

class QLineEdit;
namespace platform {
class Button;
class Label;
class LineBuffer;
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
    platform::LineBuffer* memH;

    // Where the date line comes from; tests fix both.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    QLocale regional = QLocale::system();

protected:
    void activated(bool fromOwnWindow) override;
    void closeRequested(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnActicate();
    void btnSaveOtchetClick();
    void btnCloseOtchetClick();

    QString lastSavedPath; // the save dialog's initial name
};

extern TfrmOtchet* frmOtchet;
