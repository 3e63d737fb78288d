// libFuzzer target: any bytes as database.btl. The loader may refuse them
// with its message but must never crash, and the table stays consistent.
#include "platform/core/errors.h"
#include "platform/core/textfile.h"
#include "refdb/append.h"
#include "refdb/loader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray withoutLineEnds(QByteArray bytes)
{
    bytes.replace('\r', QByteArray());
    bytes.replace('\n', QByteArray());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = platform::textFileLines(bytes);

    refdb::ReferenceTable table;
    try {
        refdb::loadTable(lines, table);
    } catch (const platform::Error& error) {
        check(error.message().endsWith(u" is not a valid integer value"));
    }
    check(!table.RefNames.isEmpty());
    check(table.RefScores.size() == static_cast<std::size_t>(table.RefNames.size()));

    // Appending to the same bytes changes nothing of them but their line ends.
    const QByteArray appended = refdb::appendedBytes(bytes, {QStringLiteral("x"), QStringLiteral("1")});
    check(withoutLineEnds(appended) == withoutLineEnds(bytes) + "x1");
    return 0;
}
