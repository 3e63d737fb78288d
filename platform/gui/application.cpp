#include "platform/gui/application.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/displaysocket.h"
#include "platform/core/eventpump.h"
#include "platform/core/errors.h"
#include "platform/core/version.h"

#include <QFont>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTranslator>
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

// Qt's own dialogs and standard buttons in Russian, as the rest of the
// program, whatever the desktop's language. The file errors keep the
// system's reasons in English: the program's messages around them are the
// run-time library's English ones. Without the translations installed
// everything stays English.
class DialogTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        static const QByteArrayList fileContexts = {"QIODevice", "QFile",      "QFileDevice",    "QSaveFile",
                                                    "QLockFile", "QTemporaryFile", "QStandardPaths"};
        if (fileContexts.contains(QByteArray(context)))
            return {};
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

void loadQtTranslations(QApplication& app)
{
    auto* translator = new DialogTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

// Fusion opens a drop-down list as a menu over its box, as tall as the
// items need. The program's lists drop below their box and show at most
// their set number of rows, with a scroll bar for the rest.
class DropDownBelowStyle : public QProxyStyle {
public:
    DropDownBelowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(Title);
    setApplicationVersion(programVersion());
    setStyle(new DropDownBelowStyle);
    substituteFonts();
    loadQtTranslations(*this);
    watchInputSocket(displaySocket()); // a click during a run is dispatched at once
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

// A switch between two of the program's windows may arrive as the new
// window's activation before the old one's deactivation, or (a window
// hidden, another one activated later) the other way round. A deactivation
// of the active window itself means the focus left it for no window of the
// program: when it comes back, it came from that window itself.
void Application::trackActivation(QObject* receiver, const QEvent* event)
{
    if (!receiver->isWidgetType() || !static_cast<QWidget*>(receiver)->isWindow())
        return;
    auto* window = static_cast<QWidget*>(receiver);
    if (event->type() == QEvent::WindowActivate && window != activeNow) {
        activeBefore = activeNow;
        activeNow = window;
    } else if (event->type() == QEvent::WindowDeactivate && window == activeNow) {
        activeBefore = window;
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
