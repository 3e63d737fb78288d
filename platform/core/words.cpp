#include "platform/core/words.h"

#include <QTranslator>

namespace platform {

namespace {

// The translation lives in the terminal's resources (":/i18n/brontel_ru.qm").
QTranslator& translator()
{
    static QTranslator words;
    return words;
}

bool inRussian = false;

} // namespace

void Words::use(const QLocale& locale)
{
    QCoreApplication::removeTranslator(&translator());
    inRussian = translator().load(locale, QStringLiteral("brontel"), QStringLiteral("_"), QStringLiteral(":/i18n"))
                && QCoreApplication::installTranslator(&translator());
}

bool Words::russian()
{
    return inRussian;
}

} // namespace platform
