#pragma once
// The files a run will write, checked before it starts: a report file or a
// database that would be refused is refused now, not after a run of minutes.
#include "terminal/options.h"

#include <QString>
#include <optional>

namespace terminal {

// Everything a write of the file the option names would refuse, said before
// writing: a folder, a missing or unwritable folder, a FIFO, a device,
// /dev/stdout, a link it may not follow, a file the user may not write.
// Every file the terminal writes whole is checked with it.
std::optional<QString> outputRefusal(const QString& option, const QString& path);

// The refusal, or nothing when the files will do. For --save-result without
// --database, finds the database the record goes to (making the user's copy
// of the factory file when there is none yet) and sets it in the options.
// No output may be a file the options read or another output, by any path,
// nor may standard output when it is sent to a file.
std::optional<QString> preflight(Options& options);

// From now on no write replaces a file the options read (a compared result,
// the database), whatever an output's name has come to lead to meanwhile:
// see platform::keepFromWrites. After preflight, which may name the database.
void keepInputs(const Options& options);

} // namespace terminal
