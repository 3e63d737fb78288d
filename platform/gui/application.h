#pragma once
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>

namespace platform {

// The application object. Its title captions every message box; an error
// that escapes a handler is shown in the error box and the loop goes on.
class Application : public QApplication {
public:
    static inline const QString Title = QStringLiteral("Brontel");

    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The program's window the focus came from at the latest activation (the
    // window itself when it came back from outside the program), so a window
    // can tell whether the focus came from another of the program's windows.
    static QWidget* previousActiveWindow();

private:
    void trackActivation(QObject* receiver, const QEvent* event);

    static inline QPointer<QWidget> activeNow;
    static inline QPointer<QWidget> activeBefore;
};

// Shows an error raised by a handler in the error box.
void reportError(const std::exception_ptr& error);

// Runs one handler. An error it raises ends it at the failing step and is
// reported; the caller goes on.
void runHandler(const std::function<void()>& handler);

// Connects a signal to a handler that runs through runHandler, so no error
// ever unwinds through Qt's own code.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection onEvent(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler] { runHandler(handler); });
}

} // namespace platform
