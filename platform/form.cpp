#include "platform/form.h"

#include "platform/application.h"

#include <QCloseEvent>
#include <QScreen>

namespace platform {

Form::Form(const QString& caption, QSize clientSize, Border border, TitleButtons buttons)
    : QWidget(nullptr, Qt::Window)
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
    if (!shownBefore && !event->spontaneous()) {
        shownBefore = true;
        centreOnDesktop();
    }
    QWidget::showEvent(event);
}

void Form::centreOnDesktop()
{
    const QScreen* desktop = screen();
    if (!desktop)
        return;
    const QRect area = desktop->geometry();
    // Before the first showing the frame is not known yet; the window system
    // adds it around the client area.
    const QSize outer = frameGeometry().size().expandedTo(size());
    const int left = std::max(0, (area.width() - outer.width()) / 2);
    const int top = std::max(0, (area.height() - outer.height()) / 2);
    move(area.left() + left, area.top() + top);
}

void Form::changeEvent(QEvent* event)
{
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
