#pragma once
// brontel --init-database FILE: a team's shared database started from the
// factory file, with the installed program alone.
#include <QString>

namespace terminal {

// Writes the factory database to path, which preflight() found free: the
// exit status, Done or Failed with the error on standard error.
int initDatabase(const QString& path);

} // namespace terminal
