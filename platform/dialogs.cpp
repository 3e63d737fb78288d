/*
 * Sends both kinds of message through show, which hands them to the hook if one is set and
 * otherwise opens a modal box.
 */
#include "platform/dialogs.h"

#include "platform/application.h"
#include "platform/errors.h"

#include <QMessageBox>

namespace platform::dialogs {

namespace {

Hook& hook()
{
    static Hook instance;
    return instance;
}

void show(Kind kind, const QString& text)
{
    if (hook()) {
        hook()({kind, text});
        return;
    }
    QMessageBox box(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, Application::Title, text,
                    QMessageBox::Ok);
    box.exec();
}

} // namespace

void showError(const QString& message)
{
    // The text is finished before the hook gets it, full stop included.
    show(Kind::Error, errorBoxText(message));
}

void showPlain(const QString& text)
{
    show(Kind::Plain, text);
}

void setHook(Hook newHook)
{
    // An empty Hook brings the boxes back.
    hook() = std::move(newHook);
}

} // namespace platform::dialogs
