// Writes the factory database for the build: beside the program (kept when it
// is already there, so a rebuild never drops the user's added results) and
// the copy that is installed.
#include "platform/core/errors.h"
#include "refdb/factory.h"

#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    const bool keepExisting = argc == 3 && std::strcmp(argv[1], "--keep-existing") == 0;
    if (argc != 2 && !keepExisting) {
        std::fprintf(stderr, "usage: %s [--keep-existing] <path of database.btl>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[argc - 1]);
    if (keepExisting && QFileInfo::exists(path))
        return 0;
    try {
        refdb::restoreFactory(path);
    } catch (const platform::Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
