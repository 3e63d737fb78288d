#pragma once
// The terminal's words in the user's language: English as written here,
// Russian from the translation file under a Russian locale (lupdate finds
// every Words::tr). The windows and the report file are Russian always and do
// not go through this.
#include <QCoreApplication>

namespace platform {

class Words {
    Q_DECLARE_TR_FUNCTIONS(Brontel)
};

} // namespace platform
