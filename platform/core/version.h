#pragma once
// The program's version and contact, from the project's in CMake. Their only
// definition is generated (version.cpp.in), so a new version rebuilds one file.
#include <QString>

namespace platform {

// The whole version, such as "1.0.0.0": --version, the terminal run's first
// line, the JSON output and the application object. The report file carries
// no version.
QString programVersion();

// Major and minor of the windows' own version, "1.0", as the main window
// shows it; it does not follow the program's.
QString shortVersion();

// The first three numbers, such as "1.0.0": the Debian package's version,
// which --version names beside the whole one.
QString packageVersion();

// The project's e-mail address, such as the About window shows.
QString contactAddress();

} // namespace platform
