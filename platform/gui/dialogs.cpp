#include "platform/gui/dialogs.h"

#include "platform/gui/application.h"
#include "platform/core/errors.h"
#include "platform/gui/frame.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QShowEvent>
#include <QWidget>

namespace platform::dialogs {

namespace {

Hook& hook()
{
    static Hook instance;
    return instance;
}

SaveHook& saveHook()
{
    static SaveHook instance;
    return instance;
}

// A message box with the close button alone, centred on the desktop by its
// outer frame like the program's windows (Qt's own placement guesses the
// frame, and comes out too high under a window manager that frames late).
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt sizes the box to its text in its own show event.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (event->spontaneous())
            return;
        setTitleButtons(this, TitleButtons::Close);
        centreOnDesktop(this);
    }
};

void show(Kind kind, const QString& text)
{
    if (hook()) {
        hook()({kind, text});
        return;
    }
    MessageBox box(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, Application::Title, text,
                   QMessageBox::Ok);
    box.exec();
}

} // namespace

void showError(const QString& message)
{
    show(Kind::Error, errorBoxText(message));
}

void showPlain(const QString& text)
{
    show(Kind::Plain, text);
}

void setHook(Hook newHook)
{
    hook() = std::move(newHook);
}

QString saveFileName(QWidget* parent, const SaveRequest& request)
{
    if (saveHook())
        return saveHook()(request);
    // Qt's own dialog: the same on every desktop, and its options all apply.
    QFileDialog dialog(parent);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setSizeGripEnabled(true);
    // No bar of shortcuts to common places.
    if (auto* sidebar = dialog.findChild<QWidget*>(QStringLiteral("sidebar")))
        sidebar->hide();
    if (!request.initialFile.isEmpty())
        dialog.selectFile(request.initialFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void setSaveHook(SaveHook newHook)
{
    saveHook() = std::move(newHook);
}

} // namespace platform::dialogs
