/*
 * Carries a failure's text twice: what() of std::runtime_error gets it in UTF-8, and the QString
 * beside it is what message() returns.
 */
#include "platform/core/errors.h"
#include "platform/core/words.h"

namespace platform {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}

Error::Error(const QString& message, const QString& inEnglish) : Error(message)
{
    englishText = inEnglish;
}

Error threadsNotStarted(int count, const std::exception& cause)
{
    return Error(Words::tr("cannot start %1 threads: %2").arg(count).arg(QString::fromLocal8Bit(cause.what())));
}

QString errorBoxText(const QString& message)
{
    // "Done!" stays as it is, since '!' sorts before '.'; "Done" gets the stop, and an empty
    // message becomes "." alone.
    if (!message.isEmpty() && message.back() <= QChar(u'.'))
        return message;
    return message + u'.';
}

} // namespace platform
