#include "platform/form.h"

#include "platform/application.h"
#include "platform/frame.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace platform {

Form::Form(const QString& caption, QSize clientSize, Border border, TitleButtons buttons)
    : QWidget(nullptr, Qt::Window), canMinimise(buttons == TitleButtons::MinimiseClose)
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
    if (!shownBefore && !event->spontaneous()) {
        shownBefore = true;
        centreOnDesktop(frameExtents(this));
        centreAgainOnceFramed();
    }
    QWidget::showEvent(event);
}

// A window manager adds its frame only after the window is mapped, and
// nothing tells the window when it has: the first centring can only take the
// client area for the outer size. Watch for the frame for a moment and
// centre once more by the real outer size.
void Form::centreAgainOnceFramed()
{
    auto* watch = new QTimer(this);
    watch->setInterval(20);
    connect(watch, &QTimer::timeout, this, [this, watch, ticks = 0]() mutable {
        const QMargins frame = frameExtents(this);
        const bool framed = !frame.isNull();
        if (framed)
            centreOnDesktop(frame);
        if (framed || ++ticks == 100 || !isVisible()) {
            watch->stop();
            watch->deleteLater();
        }
    });
    watch->start();
}

// Places the client area so that the outer frame is centred.
void Form::centreOnDesktop(const QMargins& frame)
{
    const QScreen* desktop = screen();
    if (!desktop)
        return;
    const QRect area = desktop->geometry();
    const QSize outer = size().grownBy(frame);
    const int left = std::max(0, (area.width() - outer.width()) / 2);
    const int top = std::max(0, (area.height() - outer.height()) / 2);
    setGeometry(QRect(area.topLeft() + QPoint(left + frame.left(), top + frame.top()), size()));
}

void Form::changeEvent(QEvent* event)
{
    // Some window managers offer minimise on every window. A window without
    // that button may hold the main window disabled: it never stays down.
    if (event->type() == QEvent::WindowStateChange && !canMinimise && isMinimized())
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
