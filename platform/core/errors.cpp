#include "platform/core/errors.h"

namespace platform {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}

QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() <= QChar(u'.'))
        return message;
    return message + u'.';
}

} // namespace platform
