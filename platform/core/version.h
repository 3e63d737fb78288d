#pragma once
// The program's version, from the project's version in CMake. Its only
// definition is generated (version.cpp.in), so a new version rebuilds one file.
#include <QString>

namespace platform {

// The whole version, such as "1.0.0.0": --version, the report's first lines,
// the JSON output and the application object.
QString programVersion();

// Major and minor, such as "1.0", as the main window shows it.
QString shortVersion();

} // namespace platform
