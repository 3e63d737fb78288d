// A second copy of the program for the lock tests:
//   append_helper append <path> <count> <tag>   adds records "<tag> <i>"
//   append_helper hold <path>                    locks the file, says "locked",
//                                                and holds it until killed
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "refdb/append.h"
#include "refdb/dbfile.h"

#include <QString>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    try {
        if (std::strcmp(argv[1], "hold") == 0) {
            platform::LockedFile file;
            refdb::lockForWriting(file, path, refdb::LockWait);
            std::puts("locked");
            std::fflush(stdout);
            for (;;)
                pause();
        }
        const int count = argc > 3 ? std::atoi(argv[3]) : 0;
        const QString tag = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString("x");
        for (int i = 0; i < count; ++i)
            refdb::appendRecord(path, refdb::recordLines(QString("%1 %2").arg(tag).arg(i), bench::ScoreRow{1, 2, 3, 4, 5, 6}));
    } catch (const platform::Error& error) {
        std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
