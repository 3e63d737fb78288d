#pragma once
#include <QString>
#include <functional>

class QWidget;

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

// What a save-file dialog offers the user.
struct SaveRequest {
    QString filter;        // one entry: "Name (*.ext)"
    QString defaultSuffix; // added to a name typed without one, no dot
    QString initialFile;   // proposed path or name; may be empty
};

// Runs the save-file dialog over parent with the system's default title; the
// program's other windows take no input until it closes. It does not ask
// before replacing a file. Returns the chosen path, or an empty text when
// the user cancels.
QString saveFileName(QWidget* parent, const SaveRequest& request);

// Tests give the next save dialogs their answer: while a hook is set, no
// dialog is shown and the hook's return value is the answer.
using SaveHook = std::function<QString(const SaveRequest&)>;
void setSaveHook(SaveHook hook);

} // namespace platform::dialogs
