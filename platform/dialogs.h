#pragma once
#include <QString>
#include <functional>

namespace platform::dialogs {

enum class Kind { Error, Plain };

struct Shown {
    Kind kind;
    QString text;
};

// The error box: error icon, caption "Brontel", one OK button; the message
// follows the full-stop rule.
void showError(const QString& message);

// The plain message: caption "Brontel", no icon, one OK button.
void showPlain(const QString& text);

// Tests answer the boxes instead of a user: while a hook is set, no box is
// shown and the hook receives what would have been.
using Hook = std::function<void(const Shown&)>;
void setHook(Hook hook);

} // namespace platform::dialogs
