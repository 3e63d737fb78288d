#include "platform/core/files.h"
#include "platform/core/files_os.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

using testfiles::contents;
using testfiles::errorOf;
using testfiles::FileSizeLimit;
using testfiles::folderOwnedBy;
using testfiles::linkOwnedBy;
using testfiles::makeReadOnly;
using testfiles::OtherUser;

TEST(Files, ReadsAndReplacesWholeFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    testfiles::write(path, "first, longer text");
    EXPECT_EQ(platform::readWholeFile(path), QByteArray("first, longer text"));
    platform::replaceWholeFile(path, "second");
    EXPECT_EQ(platform::readWholeFile(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
}

TEST(Files, MissingFileGivesTheOpenMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("none.btl");
    EXPECT_EQ(errorOf([&] { platform::readWholeFile(path); }),
              QString("Cannot open file \"%1\". No such file or directory").arg(path));
}

TEST(Files, UncreatableFileGivesTheCreateMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("no/such/folder.txt");
    const QString expected = QString("Cannot create file \"%1\". No such file or directory").arg(path);
    EXPECT_EQ(errorOf([&] { platform::replaceWholeFile(path, "x"); }), expected);
}

// The safe writer never touches the old file when neither a new one nor
// the old one can be written.
TEST(Files, ReplaceInAnUnwritableFolderKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    testfiles::write(path, "old");
    if (!makeReadOnly(dir.path(), true) || !makeReadOnly(path, true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QString message = errorOf([&] { platform::replaceWholeFile(path, "new"); });
    makeReadOnly(path, false);
    makeReadOnly(dir.path(), false);
    EXPECT_TRUE(message.startsWith(QString("Cannot create file \"%1\". ").arg(path))) << message.toStdString();
    EXPECT_EQ(contents(path), QByteArray("old"));
}

// A disk that fills up half-way: the file-size limit makes the write fail
// as a full disk would.
TEST(Files, ReplaceThatRunsOutOfSpaceKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    testfiles::write(path, "old");
    QString message;
    {
        const FileSizeLimit limit(1000, SIG_IGN);
        message = errorOf([&] { platform::replaceWholeFile(path, QByteArray(5000, 'x')); });
    }
    EXPECT_EQ(message, QString("Stream write error"));
    EXPECT_EQ(contents(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"database.btl"});
}

// A shared file in a folder its users may not write into: no temporary file
// can be made there, so the bytes go into the file itself, all of them.
TEST(Files, ReadOnlyFolderWithAWritableFileIsWrittenInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    testfiles::write(path, QByteArray(100000, 'o'));
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);
    if (!makeReadOnly(dir.path(), true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QByteArray bytes = QByteArray(3000, 'n') + "\r\nend\r\n";
    const QString message = errorOf([&] { platform::replaceWholeFile(path, bytes); });
    makeReadOnly(dir.path(), false);
    EXPECT_EQ(message, QString());
    EXPECT_EQ(contents(path), bytes);
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"database.btl"});
}

// A file shared by a group keeps its mode, and its group where the process
// may give it (root); a link keeps pointing at the replaced file. The owner
// is the writer: root never hands a file it wrote to another user, who could
// then read or change what root put there.
TEST(Files, ReplaceKeepsModeGroupAndLinksButNeverGivesTheFileAway)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    const QByteArray name = QFile::encodeName(path);
    testfiles::write(path, "old");
    ASSERT_EQ(::chmod(name.constData(), 0664), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(name.constData(), OtherUser, 100), 0);
    }
    const QString link = dir.filePath("link.btl");
    ASSERT_TRUE(QFile::link(path, link));

    platform::replaceWholeFile(link, "new");
    struct stat info {};
    ASSERT_EQ(::stat(name.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(info.st_uid, geteuid());
    if (root) {
        EXPECT_EQ(info.st_gid, 100u);
    }
    EXPECT_EQ(contents(path), QByteArray("new"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), path);
}

// What may lie at the path instead of an ordinary file: reading, replacing
// and the check before a long run refuse it at once, and it is left as it
// was.
TEST(Files, OnlyOrdinaryFilesAreReadOrReplaced)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.btl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString deviceLink = dir.filePath("zero.btl");
    ASSERT_TRUE(QFile::link("/dev/zero", deviceLink));
    const QString fifoLink = dir.filePath("fifolink.btl");
    ASSERT_TRUE(QFile::link(fifo, fifoLink));
    const QString folder = dir.filePath("folder.btl");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.btl"));

    for (const QString& path : {fifo, deviceLink, fifoLink, folder, QString("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(errorOf([&] { platform::readWholeFile(path); }),
                  QString("Cannot open file \"%1\". Not a regular file").arg(path));
        const QString refusal = QString("Cannot create file \"%1\". Not a regular file").arg(path);
        EXPECT_EQ(errorOf([&] { platform::replaceWholeFile(path, "x"); }), refusal);
        EXPECT_EQ(errorOf([&] { platform::checkReplaceable(path); }), refusal);
    }
    EXPECT_EQ(QFileInfo(fifo).isFile(), false);
    EXPECT_EQ(QFileInfo(deviceLink).symLinkTarget(), QString("/dev/zero"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 3);
}

// The size is checked before anything is read: a sparse file of 4 GiB costs
// nothing.
TEST(Files, TooLargeFileIsRefusedBeforeReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.btl");
    testfiles::write(path, QByteArray(11, 'x'));
    EXPECT_EQ(platform::readWholeFile(path, 11), QByteArray(11, 'x'));
    EXPECT_EQ(errorOf([&] { platform::readWholeFile(path, 10); }),
              QString("Файл \"%1\" слишком большой (0,1 МБ): прочитать можно файл не больше 0,0 МБ").arg(path));
    // Just above the limit still reads as more than the limit.
    ASSERT_TRUE(QFile::resize(path, (qint64(64) << 20) + 1));
    EXPECT_EQ(errorOf([&] { platform::readWholeFile(path, qint64(64) << 20); }),
              QString("Файл \"%1\" слишком большой (64,1 МБ): прочитать можно файл не больше 64 МБ").arg(path));
    ASSERT_TRUE(QFile::resize(path, qint64(4) << 30));
    EXPECT_EQ(errorOf([&] { platform::readWholeFile(path, qint64(64) << 20); }),
              QString("Файл \"%1\" слишком большой (4096 МБ): прочитать можно файл не больше 64 МБ").arg(path));
}

namespace {

// The rule for links, whatever fs.protected_symlinks says: where someone
// other than the writer (root here) may write the folder a link lies in, it
// is followed only when it is the writer's own or the folder owner's.
struct LinkCase {
    const char* what;
    uid_t linkOwner, folderOwner;
    mode_t folderMode;
    bool followed;
};

constexpr uid_t ThirdUser = OtherUser + 1;

const LinkCase LinkCases[] = {
    {"another user's link in a sticky folder everyone may write", OtherUser, 0, 01777, false},
    {"the writer's own link there", 0, OtherUser, 01777, true},
    {"the folder owner's link there", OtherUser, OtherUser, 01777, false},
    {"another user's link in a folder everyone may write", OtherUser, 0, 0777, false},
    {"another user's link in a sticky folder its group may write", OtherUser, 0, 01775, false},
    {"another user's link in a group's shared folder", OtherUser, 0, 02775, false},
    {"another user's link in a group's private sticky folder", OtherUser, 0, 03770, false},
    {"the writer's own link in a group's folder", 0, OtherUser, 02775, true},
    {"the folder owner's link in a group's folder", OtherUser, OtherUser, 03770, false},
    {"a third user's link in another user's folder", ThirdUser, OtherUser, 0755, false},
    {"the folder owner's link in her own folder", OtherUser, OtherUser, 0755, false},
    {"the writer's own link in another user's folder", 0, OtherUser, 0755, true},
    {"another user's link in a folder only the writer may write", OtherUser, 0, 0755, true},
};

const QString ForeignLink = "Permission denied: the link belongs to another user in a shared folder";

} // namespace

// Writing through a link must not get past the rule by resolving the link
// itself, also when it leads nowhere yet.
TEST(Files, LinksInSharedFoldersFollowOneRule)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "links and folders of a second user need root";
    for (const LinkCase& c : LinkCases) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (dangling ? ", dangling" : ""));
            QTemporaryDir dir;
            const QString victim = dir.filePath("victim.txt");
            if (!dangling)
                testfiles::write(victim, "victim's");
            const QString shared = folderOwnedBy(dir, "shared", c.folderOwner, c.folderMode);
            ASSERT_FALSE(shared.isEmpty());
            const QString link = shared + "/rep.txt";
            ASSERT_TRUE(linkOwnedBy(victim, link, c.linkOwner));

            const QString message = errorOf([&] { platform::replaceWholeFile(link, "report"); });
            if (c.followed) {
                EXPECT_EQ(message, QString());
                EXPECT_EQ(contents(victim), QByteArray("report"));
            } else {
                EXPECT_EQ(message, QString("Cannot create file \"%1\". %2").arg(link, ForeignLink));
                EXPECT_EQ(contents(victim), dangling ? QByteArray("<missing>") : QByteArray("victim's"));
                EXPECT_EQ(QFileInfo(link).symLinkTarget(), victim);
            }
        }
    }
}

namespace {

// A read, a replace and a locked add, each as a report window, the database
// or start-up would use it, with the error they raise.
struct Access {
    const char* what;
    const char* failure;
    QByteArray written; // the file afterwards, when the access got there
    void (*run)(const QString& path);
};

const Access Accesses[] = {
    {"a read", "Cannot open file", "private", [](const QString& path) { platform::readWholeFile(path); }},
    {"a replace", "Cannot create file", "written",
     [](const QString& path) { platform::replaceWholeFile(path, "written"); }},
    {"a locked add", "Cannot open file", "private, added",
     [](const QString& path) {
         platform::LockedFile file;
         ASSERT_TRUE(file.lock(path, std::chrono::seconds(1)));
         file.read(platform::AnySize);
         file.append("private, added", ", added");
     }},
};

} // namespace

// The rule holds for a link anywhere in the path: another user's link in
// /tmp to a private folder of root's must not lead a read or a write to the
// file in it, nor when it names the file itself.
TEST(Files, EveryPartOfThePathFollowsTheRule)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "links and folders of a second user need root";
    for (const LinkCase& c : LinkCases) {
        for (const bool folderPart : {true, false}) {
            for (const Access& access : Accesses) {
                SCOPED_TRACE(std::string(c.what) + (folderPart ? ", as a folder, " : ", as the file, ") + access.what);
                QTemporaryDir dir;
                const QString privateFolder = folderOwnedBy(dir, "private", 0, 0700);
                const QString victim = privateFolder + "/victim.txt";
                testfiles::write(victim, "private");
                const QString shared = folderOwnedBy(dir, "shared", c.folderOwner, c.folderMode);
                ASSERT_FALSE(shared.isEmpty());
                const QString link = shared + "/link";
                ASSERT_TRUE(linkOwnedBy(folderPart ? privateFolder : victim, link, c.linkOwner));
                const QString path = folderPart ? link + "/victim.txt" : link;

                const QString message = errorOf([&] { access.run(path); });
                if (c.followed) {
                    EXPECT_EQ(message, QString());
                    EXPECT_EQ(contents(victim), access.written);
                } else {
                    EXPECT_EQ(message, QString("%1 \"%2\". %3").arg(access.failure, path, ForeignLink));
                    EXPECT_EQ(contents(victim), QByteArray("private"));
                }
            }
        }
    }
}

// The lock, the read and the write concern the file the path led to when it
// was locked: a link changed meanwhile must not send the old file's records
// into another database, whose own records would be lost.
TEST(Files, LockedFileKeepsToTheFileItLocked)
{
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "written in place" : "written as a new file");
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("files"));
        const QString first = dir.filePath("files/db1.btl");
        const QString second = dir.filePath("files/db2.btl");
        testfiles::write(first, "one\r\n");
        testfiles::write(second, "two\r\n");
        const QString link = dir.filePath("L.btl");
        ASSERT_TRUE(QFile::link(first, link));
        if (inPlace && !makeReadOnly(dir.filePath("files"), true))
            GTEST_SKIP() << "cannot make a folder read-only here";

        QString message;
        {
            platform::LockedFile file;
            ASSERT_TRUE(file.lock(link, std::chrono::seconds(1)));
            EXPECT_EQ(file.read(platform::AnySize), QByteArray("one\r\n"));
            ASSERT_TRUE(QFile::remove(link));
            ASSERT_TRUE(QFile::link(second, link));
            message = errorOf([&] { file.append("one\r\nmine\r\n", "mine\r\n"); });
        }
        makeReadOnly(dir.filePath("files"), false);
        EXPECT_EQ(message, QString());
        EXPECT_EQ(contents(first), QByteArray("one\r\nmine\r\n"));
        EXPECT_EQ(contents(second), QByteArray("two\r\n"));
    }
}

// The rule holds for every link of a chain, not only the first.
TEST(Files, EveryLinkOfAChainIsChecked)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "links and folders of a second user need root";
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim.txt");
    testfiles::write(victim, "victim's");
    const QString shared = folderOwnedBy(dir, "shared", 0, 01777);
    ASSERT_FALSE(shared.isEmpty());
    ASSERT_TRUE(linkOwnedBy(victim, shared + "/planted", OtherUser));
    const QString own = dir.filePath("own.txt");
    ASSERT_TRUE(linkOwnedBy(shared + "/planted", own, 0));
    EXPECT_TRUE(errorOf([&] { platform::replaceWholeFile(own, "x"); }).contains("Permission denied"));
    EXPECT_EQ(contents(victim), QByteArray("victim's"));
}

// An open file of a process (/dev/stdout, /proc/self/fd/N, or a link to
// one) is no file to replace: renaming over what it points at would swap the
// file under the process writing it.
TEST(Files, OpenFilesOfProcessesAreNotReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    testfiles::write(path, "output");
    QFile open(path);
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    const QString linkToStdout = dir.filePath("own.txt");
    ASSERT_TRUE(QFile::link("/dev/stdout", linkToStdout));
    for (const QString& name : {QString("/proc/self/fd/%1").arg(open.handle()), QString("/dev/fd/%1").arg(open.handle()),
                                QString("/dev/stdout"), linkToStdout}) {
        SCOPED_TRACE(name.toStdString());
        const QString refusal = QString("Cannot create file \"%1\". Not a regular file").arg(name);
        EXPECT_EQ(errorOf([&] { platform::replaceWholeFile(name, "x"); }), refusal);
        EXPECT_EQ(errorOf([&] { platform::checkReplaceable(name); }), refusal);
    }
    EXPECT_EQ(contents(path), QByteArray("output"));
}

// An existing file the user may not write gets the system's reason, as a
// missing folder does.
TEST(Files, UnwritableFileGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    testfiles::write(path, "old");
    const bool root = geteuid() == 0;
    if (root ? !makeReadOnly(path, true) : !QFile::setPermissions(path, QFileDevice::ReadOwner))
        GTEST_SKIP() << "cannot make a file read-only here";
    const QString message = errorOf([&] { platform::replaceWholeFile(path, "new"); });
    if (root)
        makeReadOnly(path, false);
    EXPECT_EQ(message, QString("Cannot create file \"%1\". %2")
                           .arg(path, root ? "Operation not permitted" : "Permission denied"));
    EXPECT_EQ(contents(path), QByteArray("old"));
}

namespace {

// Runs the in-place write of bytes over a file holding old, in a folder that
// takes no new file, under a file-size limit; returns the error.
QString inPlaceUnderLimit(const QString& path, const QByteArray& old, const QByteArray& bytes, rlim_t limit)
{
    testfiles::write(path, old);
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeReadOnly(folder, true))
        return "<skip>";
    QString message;
    {
        const FileSizeLimit limited(limit, SIG_DFL);
        message = errorOf([&] { platform::replaceWholeFile(path, bytes); });
    }
    makeReadOnly(folder, false);
    return message;
}

} // namespace

// Written in place, a write that fails part-way (a full disk, a size limit)
// puts the old bytes back instead of leaving a cut file, and the size limit's
// signal does not end the process.
TEST(Files, FailedInPlaceWritesPutTheOldBytesBack)
{
    struct Case {
        const char* what;
        QByteArray old, bytes;
        rlim_t limit;
    };
    const QByteArray record = QByteArray(2000, 'o');
    const Case cases[] = {
        {"an append", record, record + QByteArray(3000, 'a'), 2500},
        {"a longer rewrite", record, QByteArray(4000, 'n'), 3000},
        {"a shorter rewrite", record, QByteArray(1000, 'n'), 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("database.btl");
        const QString message = inPlaceUnderLimit(path, c.old, c.bytes, c.limit);
        if (message == "<skip>")
            GTEST_SKIP() << "cannot make a folder read-only here";
        EXPECT_EQ(message, QString("Stream write error"));
        EXPECT_EQ(contents(path), c.old);
    }
}

// The replacing file keeps the old one's access list (whose mask is not the
// group's bits) and its user attributes.
TEST(Files, ReplaceKeepsAccessListsAndUserAttributes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    const QByteArray name = QFile::encodeName(path);
    testfiles::write(path, "old");
    ASSERT_EQ(::chmod(name.constData(), 0600), 0);
    const QByteArray text = "u::rw-,u:" + QByteArray::number(OtherUser) + ":rw-,g::---,m::rw-,o::---";
    acl_t acl = acl_from_text(text.constData());
    ASSERT_NE(acl, nullptr);
    const bool aclSet = acl_set_file(name.constData(), ACL_TYPE_ACCESS, acl) == 0;
    acl_free(acl);
    if (!aclSet || ::setxattr(name.constData(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "this file system keeps no access lists or user attributes";
    const auto aclText = [&] {
        acl_t now = acl_get_file(name.constData(), ACL_TYPE_ACCESS);
        char* chars = acl_to_any_text(now, nullptr, ',', 0);
        const QByteArray result(chars);
        acl_free(chars);
        acl_free(now);
        return result;
    };
    const QByteArray before = aclText();

    platform::replaceWholeFile(path, "new");
    EXPECT_EQ(contents(path), QByteArray("new"));
    EXPECT_EQ(aclText(), before);
    char value[16] = {};
    EXPECT_EQ(::getxattr(name.constData(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    struct stat info {};
    ASSERT_EQ(::stat(name.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0660u); // the group bits show the mask
}

namespace {

// What the test hook saw of the temporary file when it was made.
struct Created {
    mode_t mode = 0;
    QString name;
};
Created created;

void lookAtTemporary(int fd)
{
    struct stat info {};
    ::fstat(fd, &info);
    created.mode = info.st_mode & 07777;
    created.name = QFileInfo(QFile::symLinkTarget(QString("/proc/self/fd/%1").arg(fd))).fileName();
}

QByteArray accessList(const QString& path)
{
    acl_t acl = acl_get_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS);
    char* chars = acl ? acl_to_any_text(acl, nullptr, ',', 0) : nullptr;
    const QByteArray text(chars ? chars : "<none>");
    acl_free(chars);
    acl_free(acl);
    return text;
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

// The new file is its owner's alone from the moment it is made, whatever
// mode it will have: another user who opened it before its mode was set
// would keep reading what is written into it, a private file's text too.
// It gets its final mode before the rename: the old file's, or for a new
// file what a plain create gives (the umask, the folder's default access
// list).
TEST(Files, TemporaryFileIsPrivateUntilItHasItsFinalMode)
{
    platform::os::temporaryCreated = lookAtTemporary;
    const auto unhook = qScopeGuard([] { platform::os::temporaryCreated = nullptr; });
    const mode_t savedUmask = ::umask(022);
    const auto restoreUmask = qScopeGuard([savedUmask] { ::umask(savedUmask); });
    const QByteArray defaultList = "u::rwx,g::r-x,o::---,u:" + QByteArray::number(OtherUser) + ":rwx,m::rwx";
    struct Case {
        const char* what;
        mode_t oldMode; // 0: no old file
        QByteArray folderDefault;
    };
    const Case cases[] = {
        {"an old file others may read", 0644, ""},
        {"an old private file", 0600, ""},
        {"a new file", 0, ""},
        {"a new file in a folder with a default access list", 0, defaultList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        if (!c.folderDefault.isEmpty()) {
            acl_t acl = acl_from_text(c.folderDefault.constData());
            const bool set = acl && acl_set_file(QFile::encodeName(dir.path()).constData(), ACL_TYPE_DEFAULT, acl) == 0;
            acl_free(acl);
            if (!set)
                GTEST_SKIP() << "this file system keeps no access lists";
        }
        const QString path = dir.filePath("database.btl");
        const QString plain = dir.filePath("plain.btl"); // made as any program makes a file
        testfiles::write(plain, "plain");
        if (c.oldMode) {
            testfiles::write(path, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.oldMode), 0);
        }
        created = {};

        platform::replaceWholeFile(path, "new");
        EXPECT_EQ(created.mode, 0600u);
        EXPECT_TRUE(QRegularExpression("^\\.database\\.btl\\.brontel-[0-9a-z]+\\.tmp$").match(created.name).hasMatch())
            << created.name.toStdString();
        EXPECT_EQ(modeOf(path), c.oldMode ? c.oldMode : modeOf(plain));
        if (!c.oldMode) {
            EXPECT_EQ(accessList(path), accessList(plain));
        }
        EXPECT_EQ(contents(path), QByteArray("new"));
    }
}

// A file another user's program reads while we rewrite it (a metrics
// collector): 0644 whatever the umask or the old file's mode, and only ever
// renamed into place. A folder that takes no new file fails the write and
// keeps the old file whole, where a file of our own would be written in place.
TEST(Files, FileForEveryoneIsReadableAndNeverWrittenInPlace)
{
    const mode_t savedUmask = ::umask(077);
    const auto restoreUmask = qScopeGuard([savedUmask] { ::umask(savedUmask); });
    QTemporaryDir dir;
    const QString path = dir.filePath("brontel.prom");
    platform::replaceWholeFile(path, "first\n", platform::Readers::Everyone);
    EXPECT_EQ(modeOf(path), 0644u);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    platform::replaceWholeFile(path, "second\n", platform::Readers::Everyone);
    EXPECT_EQ(modeOf(path), 0644u);
    EXPECT_EQ(contents(path), QByteArray("second\n"));

    if (!makeReadOnly(dir.path(), true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QString message = errorOf([&] { platform::replaceWholeFile(path, "third\n", platform::Readers::Everyone); });
    makeReadOnly(dir.path(), false);
    EXPECT_TRUE(message.startsWith(QString("Cannot create file \"%1\". ").arg(path))) << message.toStdString();
    EXPECT_EQ(contents(path), QByteArray("second\n"));
}

// A new file only: one that is there, or is made while the bytes are
// written, keeps its bytes, and no temporary file is left.
namespace {
QString createdMeanwhile;
void makeTheFile(int)
{
    testfiles::write(createdMeanwhile, "made meanwhile");
}
} // namespace

TEST(Files, CreateWritesOnlyANewFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("team.btl");
    platform::createWholeFile(path, "factory\r\n");
    EXPECT_EQ(contents(path), QByteArray("factory\r\n"));
    const QString exists = QString("Cannot create file \"%1\". File exists").arg(path);
    EXPECT_EQ(errorOf([&] { platform::createWholeFile(path, "again"); }), exists);
    EXPECT_EQ(contents(path), QByteArray("factory\r\n"));

    const QString racy = dir.filePath("racy.btl");
    createdMeanwhile = racy;
    platform::os::temporaryCreated = makeTheFile;
    const auto unhook = qScopeGuard([] { platform::os::temporaryCreated = nullptr; });
    EXPECT_EQ(errorOf([&] { platform::createWholeFile(racy, "factory"); }),
              QString("Cannot create file \"%1\". File exists").arg(racy));
    EXPECT_EQ(contents(racy), QByteArray("made meanwhile"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no leftover
}

// A writer killed before its rename leaves its temporary file behind. The
// next locked write removes our own leftovers for that file, and nothing
// else: not another user's, not another file's, not a folder.
TEST(Files, LockedWriteRemovesOurOwnLeftovers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    testfiles::write(path, "old\r\n");
    const QString ours = ".database.btl.brontel-k1.tmp";
    testfiles::write(dir.filePath(ours), "half");
    QStringList kept = {"database.btl", ".other.btl.brontel-k2.tmp", "database.btl.k3", ".database.btl.brontel-.tmp"};
    for (const QString& name : kept.mid(1))
        testfiles::write(dir.filePath(name), "not ours");
    ASSERT_TRUE(QDir(dir.path()).mkdir(".database.btl.brontel-k4.tmp"));
    kept << ".database.btl.brontel-k4.tmp";
    if (geteuid() == 0) {
        const QString foreign = ".database.btl.brontel-k5.tmp";
        testfiles::write(dir.filePath(foreign), "another user's");
        ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(foreign)).constData(), OtherUser, OtherUser), 0);
        kept << foreign;
    }

    {
        platform::LockedFile file;
        ASSERT_TRUE(file.lock(path, std::chrono::seconds(1)));
        file.read(platform::AnySize);
        file.append("old\r\nnew\r\n", "new\r\n");
    }
    EXPECT_EQ(contents(path), QByteArray("old\r\nnew\r\n"));
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);
}

// Every whole write (the report, the exports, the metrics) removes what a
// killed writer of ours left for the name, but never the file a live writer
// is still writing (it holds a lock) nor one changed in the last seconds.
TEST(Files, WholeWriteRemovesAbandonedLeftovers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.prom");
    const auto leftover = [&](const char* name, bool settled) {
        const QString file = dir.filePath(name);
        testfiles::write(file, "half");
        if (settled) {
            const struct timeval old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
            EXPECT_EQ(::utimes(QFile::encodeName(file).constData(), old), 0);
        }
        return file;
    };
    leftover(".m.prom.brontel-k1.tmp", true);
    const QString live = leftover(".m.prom.brontel-k2.tmp", true);
    leftover(".m.prom.brontel-k3.tmp", false);
    const int held = ::open(QFile::encodeName(live).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const auto closeHeld = qScopeGuard([held] { ::close(held); });
    struct flock whole {};
    whole.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &whole), 0);

    platform::replaceWholeFile(path, "metrics\n", platform::Readers::Everyone);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, QStringList({".m.prom.brontel-k2.tmp", ".m.prom.brontel-k3.tmp", "m.prom"}));
}

// A file system with room but no inodes left takes no new file: the bytes
// go into the old file, as in a folder that takes none.
TEST(Files, NoInodesLeftWritesInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1M,nr_inodes=16") != 0)
        GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    const QString path = dir.filePath("database.btl");
    testfiles::write(path, "old\r\n");
    for (int i = 0;; ++i) {
        const int fd = ::open(QFile::encodeName(dir.filePath(QString("fill%1").arg(i))).constData(),
                              O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            ASSERT_EQ(errno, ENOSPC);
            break;
        }
        ::close(fd);
        ASSERT_LT(i, 100);
    }
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);

    EXPECT_EQ(errorOf([&] { platform::replaceWholeFile(path, "new text\r\n"); }), QString());
    EXPECT_EQ(contents(path), QByteArray("new text\r\n"));
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

namespace {

QByteArray seenTemporary; // the name of the last new file made, by noteTemporary

void noteTemporary(int fd)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    char target[PATH_MAX];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    const QByteArray path(target, size > 0 ? size : 0);
    seenTemporary = path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

// Any name the folder takes is written: the new file's name beside it keeps
// within the folder's limit (a long name's beginning, in whole characters,
// and a digest of all of it), and such a file that a killed writer left is
// still known as ours and removed. A name longer than the folder takes is
// refused before anything is written.
TEST(Files, LongNamesFitTheFolderLimit)
{
    platform::os::temporaryCreated = noteTemporary;
    const auto unhook = qScopeGuard([] { platform::os::temporaryCreated = nullptr; });
    const QByteArray cyrillic = QString(127, QChar(0x436)).toUtf8(); // 254 bytes, two each
    const QList<QByteArray> names = {QByteArray(100, 'a'), QByteArray(234, 'a'), QByteArray(235, 'a'),
                                     QByteArray(247, 'a'), QByteArray(255, 'a'), cyrillic + 'a'};
    QSet<QByteArray> stems;
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.size());
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromUtf8(name));
        testfiles::write(path, "old");
        platform::checkReplaceable(path);
        platform::replaceWholeFile(path, "new");
        EXPECT_EQ(contents(path), QByteArray("new"));
        EXPECT_LE(seenTemporary.size(), NAME_MAX);
        EXPECT_TRUE(seenTemporary.startsWith('.') && seenTemporary.endsWith(".tmp")) << seenTemporary.constData();
        const QByteArray stem = seenTemporary.mid(1, seenTemporary.indexOf(".brontel-") - 1);
        EXPECT_EQ(stem == name, name.size() <= 234);
        EXPECT_EQ(QString::fromUtf8(stem).toUtf8(), stem); // no character cut in two
        stems << stem;

        const QString stale = dir.filePath(QString::fromUtf8(seenTemporary));
        testfiles::write(stale, "left by a killed writer");
        const timespec longAgo[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(stale).constData(), longAgo, 0), 0);
        platform::replaceWholeFile(path, "newer");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromUtf8(name)});
    }
    EXPECT_EQ(stems.size(), names.size()); // long names alike but for their ends keep apart

    QTemporaryDir dir;
    const QString tooLong = dir.filePath(QString(NAME_MAX + 1, 'a'));
    const QString refused = QString("Cannot create file \"%1\". File name too long").arg(tooLong);
    EXPECT_EQ(errorOf([&] { platform::checkReplaceable(tooLong); }), refused);
    EXPECT_EQ(errorOf([&] { platform::replaceWholeFile(tooLong, "x"); }), refused);
}

// A file system with no block left: a new file cannot be written, so the
// error names the full disk, and the old file stays. An append that fits the
// old file's last block goes into it in place: only bytes after the old
// ones are written, and a failure would cut them off again.
TEST(Files, NoBlockLeftNamesTheFullDiskAndAppendsInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    const QString path = dir.filePath("database.btl");
    const QByteArray old = "old\r\n";
    testfiles::write(path, old);
    {
        QFile fill(dir.filePath("fill"));
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        while (fill.write(QByteArray(4096, 'f')) == 4096 && fill.flush()) {
        }
    }
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);

    EXPECT_EQ(errorOf([&] { platform::replaceWholeFile(path, QByteArray(5000, 'n')); }),
              QString("Stream write error. No space left on device"));
    EXPECT_EQ(contents(path), old);

    platform::LockedFile file;
    ASSERT_TRUE(file.lock(path, std::chrono::milliseconds(100)));
    ASSERT_EQ(file.read(platform::AnySize), old);
    EXPECT_EQ(errorOf([&] { file.append(old + "added\r\n", "added\r\n"); }), QString());
    EXPECT_EQ(contents(path), old + "added\r\n");
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
}
