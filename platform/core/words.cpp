#include "platform/core/words.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

namespace {

struct Translators {
    QTranslator own; // the terminal's resources, ":/i18n/brontel_ru.qm"
    QTranslator qt;  // Qt's own words the terminal prints: the command line's usage and refusals
};

Translators& translators()
{
    static Translators loaded;
    return loaded;
}

bool inRussian = false;

} // namespace

void Words::use(const QLocale& locale)
{
    Translators& t = translators();
    QCoreApplication::removeTranslator(&t.own);
    QCoreApplication::removeTranslator(&t.qt);
    inRussian = t.own.load(locale, QStringLiteral("brontel"), QStringLiteral("_"), QStringLiteral(":/i18n")) &&
                QCoreApplication::installTranslator(&t.own);
    // Qt's translations where they are installed (qt6-translations-l10n).
    if (inRussian && t.qt.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&t.qt);
}

bool Words::russian()
{
    return inRussian;
}

} // namespace platform
