#include "platform/application.h"

#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QFont>
#include <QStyleFactory>
#include <QWidget>

namespace platform {

namespace {

// The dialog font and Arial are not on every desktop: use metric-compatible
// fonts with Cyrillic glyphs where they are missing.
void substituteFonts()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPixelSize(12);
    QApplication::setFont(dialogFont);
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(Title);
    setApplicationVersion(QStringLiteral("1.0.0.0"));
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    substituteFonts();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    trackActivation(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportError(std::current_exception());
        return false;
    }
}

// Qt activates the new window before it deactivates the old one, so a
// window switch is seen at the activation; a deactivation of the active
// window itself means the focus left the program (or nothing took it).
void Application::trackActivation(QObject* receiver, const QEvent* event)
{
    if (!receiver->isWidgetType() || !static_cast<QWidget*>(receiver)->isWindow())
        return;
    auto* window = static_cast<QWidget*>(receiver);
    if (event->type() == QEvent::WindowActivate && window != activeNow) {
        activeBefore = activeNow;
        activeNow = window;
    } else if (event->type() == QEvent::WindowDeactivate && window == activeNow) {
        activeNow = nullptr;
    }
}

QWidget* Application::previousActiveWindow()
{
    return activeBefore;
}

void reportError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        dialogs::showError(e.message());
    } catch (const std::exception& e) {
        dialogs::showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        dialogs::showError(QStringLiteral("Unknown error"));
    }
}

void runHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        reportError(std::current_exception());
    }
}

} // namespace platform
