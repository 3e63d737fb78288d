#pragma once
#include <QString>
#include <stdexcept>

namespace platform {

// An error raised by a handler; the event loop shows its message in the
// error box and goes on with the next event.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return text; }

private:
    QString text;
};

// The text of the error box: a full stop is added unless the message
// already ends with one or with a character that sorts before it.
QString errorBoxText(const QString& message);

} // namespace platform
