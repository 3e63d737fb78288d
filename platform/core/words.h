#pragma once
// The terminal's words in the user's language: English as written here,
// Russian from the translation file under a Russian locale (lupdate finds
// every Words::tr). The windows and the report file are Russian always and do
// not go through this.
#include <QCoreApplication>
#include <QLocale>

namespace platform {

class Words {
    Q_DECLARE_TR_FUNCTIONS(Brontel)

public:
    // Takes the words of the locale's languages (QLocale::uiLanguages: LANGUAGE,
    // then LC_ALL, LC_MESSAGES or LANG): Russian where it asks for Russian,
    // English, with no translator, otherwise. Needs the application object;
    // the terminal calls it before it prints anything.
    static void use(const QLocale& locale);
    // Whether the words are Russian, for what has both languages at hand
    // (the tests' titles, an error's two messages).
    static bool russian();
};

} // namespace platform
