/*
 * Checks the folder userDataFolder() returns for nine pairs of HOME and XDG_DATA_HOME, present,
 * empty or absent. Each pass of the loop puts its pair into the process's environment through two
 * scoped objects and gets the earlier values back when they go out of scope, so no row depends on
 * the one before it.
 */
#include "platform/core/userdata.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

// Sets a variable, or removes it for nothing, for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* variable, const std::optional<QByteArray>& value)
        : name(variable),
          before(qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedVariable() { set(before); }

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // The pointer is kept, not a copy, so the text must outlive the object; the literals passed
    // below do.
    const char* name;
    std::optional<QByteArray> before;
};

} // namespace

// Neither a relative $XDG_DATA_HOME nor a $HOME that is not absolute may put
// the folder under the working directory or the root.
TEST(UserDataFolder, FollowsTheBaseDirectoryRules)
{
    // The home folder from the account database, expected wherever HOME is missing, empty or
    // relative and XDG_DATA_HOME holds no absolute path.
    const QString account = QFile::decodeName(getpwuid(geteuid())->pw_dir);
    struct Case {
        std::optional<QByteArray> home, dataHome;
        QString expected;
    };
    const Case cases[] = {
        {"/h/me", std::nullopt, "/h/me/.local/share"},
        {"/h/me", "", "/h/me/.local/share"},
        {"/h/me", "/data/me/", "/data/me"},
        {"/h/me", "rel/data", "/h/me/.local/share"},
        {"relhome", std::nullopt, account + "/.local/share"},
        {"", std::nullopt, account + "/.local/share"},
        {std::nullopt, std::nullopt, account + "/.local/share"},
        {std::nullopt, "rel/data", account + "/.local/share"},
        {"relhome", "/data/me", "/data/me"},
    };
    for (const Case& c : cases) {
        const ScopedVariable home("HOME", c.home);
        const ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(platform::userDataFolder(), c.expected)
            << "HOME " << c.home.value_or("(unset)").constData() << ", XDG_DATA_HOME "
            << c.dataHome.value_or("(unset)").constData();
    }
}
