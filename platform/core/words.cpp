#include "platform/core/words.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

namespace {

// The translation lives in the terminal's resources (":/i18n/brontel_ru.qm").
QTranslator& translator()
{
    static QTranslator words;
    return words;
}

// Qt's own words the terminal prints (the command line's usage and its
// refusals), from Qt's translations where they are installed.
QTranslator& qtTranslator()
{
    static QTranslator words;
    return words;
}

bool inRussian = false;

} // namespace

void Words::use(const QLocale& locale)
{
    QCoreApplication::removeTranslator(&translator());
    QCoreApplication::removeTranslator(&qtTranslator());
    inRussian = translator().load(locale, QStringLiteral("brontel"), QStringLiteral("_"), QStringLiteral(":/i18n"))
                && QCoreApplication::installTranslator(&translator());
    if (inRussian && qtTranslator().load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator());
}

bool Words::russian()
{
    return inRussian;
}

} // namespace platform
