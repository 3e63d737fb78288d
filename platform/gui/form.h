#pragma once
#include "platform/gui/frame.h"

#include <QWidget>

namespace platform {

// A top-level window of the program: fixed client size, chosen title-bar
// buttons, centred on the desktop the first time it is shown and left where
// the user put it after that.
class Form : public QWidget {
    Q_OBJECT
public:
    enum class Border { Single, Dialog };
    using TitleButtons = platform::TitleButtons;

    Form(const QString& caption, QSize clientSize, Border border, TitleButtons buttons);

    // Shows the window and makes it active; a window already up stays as it is.
    void showWindow();

    // Keeps this window above owner under a window manager, as a dialog
    // stays above the window it belongs to.
    void setOwner(QWidget* window) { owner = window; }

    // Gives the input back to the owner, which the program disables while
    // this window is up. Without an owner it does nothing.
    void enableOwner();

protected:
    // The window became the program's active window. fromOwnWindow is true on
    // the first activation after the program showed it and when the focus came
    // from another of the program's windows (not from a message box, a dialog
    // or another program).
    virtual void activated(bool fromOwnWindow) { Q_UNUSED(fromOwnWindow); }
    // A close request from the title bar, system menu or close key.
    virtual void closeRequested(QCloseEvent* event) = 0;

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* owner = nullptr;
    TitleButtons buttons;
    bool shownBefore = false;
    bool activatedBefore = false;
};

} // namespace platform
