#pragma once
// Where the user's own data files live.
#include <QString>

namespace platform {

// The folder of the user's data, in which a program keeps its own folder;
// always an absolute path.
QString userDataFolder();

} // namespace platform
