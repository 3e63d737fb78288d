#pragma once
// A small tree of /proc and /sys files in a scratch folder.
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

// Path under the root, and its text; no text: a file that cannot be read.
using FixtureFiles = std::vector<std::pair<const char*, std::optional<const char*>>>;

inline void writeFixture(const QTemporaryDir& root, const FixtureFiles& files)
{
    for (const auto& [path, text] : files) {
        const QString file = root.filePath(path);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile::remove(file); // never write through an earlier link
        if (!text && geteuid() == 0) {
            // Root reads past any mode bits; this read fails with EIO, as a
            // failing sensor driver's does.
            QFile::link(QStringLiteral("/proc/self/mem"), file);
            continue;
        }
        testfiles::write(file, text.value_or(""));
        if (!text)
            QFile::setPermissions(file, QFileDevice::Permissions());
    }
}
