#include "platform/gui/form.h"

#include "platform/gui/application.h"
#include "platform/gui/frame.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

namespace platform {

Form::Form(const QString& caption, QSize clientSize, Border border, TitleButtons titleButtons)
    : QWidget(nullptr, Qt::Window), buttons(titleButtons)
{
    Qt::WindowFlags flags = (border == Border::Dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (buttons != TitleButtons::None)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (buttons == TitleButtons::MinimiseClose)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(caption);
    setFixedSize(clientSize);
}

void Form::showWindow()
{
    if (isVisible())
        return;
    show();
    activateWindow();
}

void Form::enableOwner()
{
    if (owner)
        owner->setEnabled(true);
}

void Form::showEvent(QShowEvent* event)
{
    // Every showing by the program is a fresh activation. (Without a window
    // manager nothing takes the focus when a window hides, so the window
    // active before may be this one itself.)
    if (!event->spontaneous())
        activatedBefore = false;
    // Without an owner a dialog is transient for the toolkit's hidden leader
    // window, and a click on the disabled main window would raise that over
    // this one. The transient hint is read when the window is mapped, after
    // this event.
    if (owner && owner->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
    if (!event->spontaneous()) {
        setTitleButtons(this, buttons);
        if (!shownBefore)
            centreOnDesktop(this);
        shownBefore = true;
    }
    QWidget::showEvent(event);
}

void Form::changeEvent(QEvent* event)
{
    // Some window managers offer minimise on every window. A window without
    // that button may hold the main window disabled: it never stays down.
    if (event->type() == QEvent::WindowStateChange && buttons != TitleButtons::MinimiseClose && isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                setWindowState(windowState() & ~Qt::WindowMinimized);
        });
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        const QWidget* previous = Application::previousActiveWindow();
        const bool fromOwnWindow =
            !activatedBefore || (previous != this && qobject_cast<const Form*>(previous) != nullptr);
        activatedBefore = true;
        runHandler([&] { activated(fromOwnWindow); });
    }
    QWidget::changeEvent(event);
}

void Form::closeEvent(QCloseEvent* event)
{
    runHandler([&] { closeRequested(event); });
}

} // namespace platform
