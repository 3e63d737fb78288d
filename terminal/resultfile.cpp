#include "terminal/resultfile.h"
#include "terminal/resultschema.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"

#include "terminal/options.h"
#include "terminal/output.h"
#include "bench/multirun.h"
#include "platform/core/words.h"

#include <QRegularExpression>
#include <cctype>
#include <cmath>
#include <new>
#include <nlohmann/json.hpp>

namespace terminal {

namespace {

// A field's name as the refusals give it: "system.os".
QString field(const char* name)
{
    return QString::fromLatin1(name);
}
QString field(const char* object, const char* name)
{
    return field(object) + u'.' + field(name);
}

// The deepest nesting a result file has is six; beyond this it is no result.
constexpr int DeepestNesting = 32;
// The longest name of a processor, a system or a version kept.
constexpr std::size_t LongestText = 1000;
// The longest token the parser is let buffer whole: a number a run writes
// has under 30 characters, a text of the file under LongestText bytes. A
// longer one is refused before the parser copies it, so memory stays near
// the file's size and no message carries it.
constexpr qsizetype LongestNumber = 100;
constexpr qsizetype LongestString = 64 * 1024;
// The most bytes of the file's own words a message quotes.
constexpr qsizetype LongestQuote = 160;

// A field the file lacks, has of another kind, or holds beyond what a run
// writes: its name says which, `reason` how when it is known.
struct BadField {
    explicit BadField(const QString& field, const QString& how = {}) : name(field), reason(how) {}
    QString name;
    QString reason;
};

// A file refused as a whole.
struct Refusal {
    QString why;
};

// A signal came while the file was read: the caller ends as a run does.
struct Interrupted {};

void stopIfInterrupted()
{
    if (interrupted())
        throw Interrupted{};
}

// At most LongestQuote bytes of what the file holds, for a message.
QString quoted(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return utf8.size() <= LongestQuote ? text : QString::fromUtf8(utf8.left(LongestQuote)) + QStringLiteral("...");
}

// Refuses a number or a text longer than the parser should buffer, before
// it does; reads the signals every MiB, so a large file can be stopped.
void checkTokens(const QByteArray& bytes)
{
    qsizetype numberStart = -1, stringStart = -1;
    bool escaped = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if ((i & 0xFFFFF) == 0)
            stopIfInterrupted();
        const char c = bytes[i];
        if (stringStart >= 0) {
            if (i - stringStart > LongestString)
                throw Refusal{platform::Words::tr("holds a text of more than %1 bytes at byte %2")
                                  .arg(LongestString)
                                  .arg(stringStart)};
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                stringStart = -1;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E') {
            if (numberStart < 0)
                numberStart = i;
            if (i - numberStart >= LongestNumber)
                throw Refusal{platform::Words::tr("holds a number of more than %1 characters at byte %2")
                                  .arg(LongestNumber)
                                  .arg(numberStart)};
            continue;
        }
        numberStart = -1;
        if (c == '"')
            stringStart = i;
    }
}

// A field of the file as read: absent, its kind, and its value where kept.
struct Seen {
    enum Kind { Absent, Number, Text, Object, Array, Boolean, Other } kind = Absent;
    double number = 0;
    QString text;

    Seen() = default;
    explicit Seen(Kind k, double value = 0) : kind(k), number(value) {}
};

struct PassSeen {
    Seen score;
    Seen times;
    std::vector<double> us;
};

struct TestSeen {
    Seen test, scaling, single, threadTimes;
    PassSeen own;         // the test's own pass: one thread's, or the threads' score
    PassSeen singlePass;  // singleThread, with threads
    std::vector<double> roundSums; // each round's threads' times added
    int threadRows = 0;
};

struct FileSeen {
    Seen format, workloadsRevision, program, programName, version, system, processor, os, kernel, architecture,
        threads, tests, contended;
    std::vector<TestSeen> testList;
};

enum class Role { Ignored, Root, Program, System, Tests, Test, Single, Times, ThreadTimes, ThreadRow };

// Reads the events of a JSON text as they come and keeps only the fields a
// comparison needs: each list of times is checked and bounded as it is read,
// the threads' lists reduced to each round's sum at once, and every field
// left out costs nothing, so memory stays a fraction of the file's size
// whatever it holds.
class Reader : public nlohmann::json_sax<nlohmann::json> {
public:
    FileSeen file;

    bool null() override { return scalar(Seen{Seen::Other}); }
    bool boolean(bool value) override { return scalar(Seen{Seen::Boolean, value ? 1.0 : 0.0}); }
    bool number_integer(number_integer_t value) override { return number(double(value)); }
    bool number_unsigned(number_unsigned_t value) override { return number(double(value)); }
    bool number_float(number_float_t value, const string_t&) override { return number(value); }
    bool binary(binary_t&) override { return scalar(Seen{Seen::Other}); }
    bool string(string_t& value) override
    {
        Seen seen{Seen::Text};
        if (isTextField()) {
            if (value.size() > LongestText)
                throw BadField{name(), platform::Words::tr("is longer than %1 bytes").arg(LongestText)};
            seen.text = QString::fromStdString(value);
        }
        return scalar(seen);
    }
    bool key(string_t& value) override
    {
        stopIfInterrupted();
        Frame& frame = frames.back();
        // Only the names of fields that are read are kept.
        frame.key = frame.role == Role::Ignored || value.size() > 32 ? std::string() : value;
        return true;
    }
    bool start_object(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override
    {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ...; last read: '...'",
        // without the last token, which may be the whole file.
        QString what = QString::fromStdString(e.what());
        what.remove(QRegularExpression(QStringLiteral("^\\[[^]]*\\] (parse error at line \\d+, column \\d+: )?")));
        what = what.section(QStringLiteral("; last read"), 0, 0);
        throw Refusal{platform::Words::tr("not JSON (%1 at byte %2)").arg(quoted(what)).arg(position)};
    }

private:
    struct Frame {
        Role role;
        bool array;
        std::string key;       // the member being read, in an object
        std::size_t index = 0; // the item being read, in an array
    };
    std::vector<Frame> frames;
    std::vector<double> row; // a thread's times, being read

    TestSeen& test() { return file.testList.back(); }

    // The name of the field being read, as the refusals give it:
    // "tests[2].singleThread.repetitionsUs".
    QString name() const
    {
        QString where;
        for (const Frame& frame : frames) {
            if (frame.role == Role::Tests)
                where += QStringLiteral("[%1]").arg(frame.index);
            else if (!frame.array && !frame.key.empty())
                where += (where.isEmpty() ? QString() : QStringLiteral(".")) + QString::fromStdString(frame.key);
        }
        return where;
    }

    bool isTextField() const
    {
        if (frames.empty())
            return false;
        const Frame& f = frames.back();
        return (f.role == Role::Program && (f.key == key::Name || f.key == key::Version)) ||
               (f.role == Role::System &&
                (f.key == key::Processor || f.key == key::Os || f.key == key::Kernel || f.key == key::Architecture));
    }

    // The field the value being read goes to; none when it is not read.
    Seen* slot()
    {
        if (frames.empty())
            return nullptr;
        const Frame& f = frames.back();
        const std::string& k = f.key;
        switch (f.role) {
        case Role::Root:
            return k == key::Format              ? &file.format
                   : k == key::WorkloadsRevision ? &file.workloadsRevision
                   : k == key::Program           ? &file.program
                   : k == key::System            ? &file.system
                   : k == key::Threads           ? &file.threads
                   : k == key::Tests             ? &file.tests
                   : k == key::Contended         ? &file.contended
                                              : nullptr;
        case Role::Program:
            return k == key::Name ? &file.programName : k == key::Version ? &file.version : nullptr;
        case Role::System:
            return k == key::Processor      ? &file.processor
                   : k == key::Os           ? &file.os
                   : k == key::Kernel       ? &file.kernel
                   : k == key::Architecture ? &file.architecture
                                         : nullptr;
        case Role::Test:
            return k == key::Test                  ? &test().test
                   : k == key::Score               ? &test().own.score
                   : k == key::Scaling             ? &test().scaling
                   : k == key::RepetitionsUs       ? &test().own.times
                   : k == key::ThreadRepetitionsUs ? &test().threadTimes
                   : k == key::SingleThread        ? &test().single
                                                : nullptr;
        case Role::Single:
            return k == key::Score           ? &test().singlePass.score
                   : k == key::RepetitionsUs ? &test().singlePass.times
                                             : nullptr;
        default:
            return nullptr;
        }
    }

    // A field read twice in one object would be taken together with, or
    // in place of, its first: a run writes each once.
    Seen* onceOnly(Seen* field) const
    {
        if (field->kind != Seen::Absent)
            throw BadField{name(), platform::Words::tr("appears twice")};
        return field;
    }

    // What a container opened in the frame on top is.
    Role roleOfNew(bool array) const
    {
        if (frames.empty())
            return array ? Role::Ignored : Role::Root;
        const Frame& f = frames.back();
        const std::string& k = f.key;
        switch (f.role) {
        case Role::Root:
            if (k == key::Program && !array)
                return Role::Program;
            if (k == key::System && !array)
                return Role::System;
            if (k == key::Tests && array)
                return Role::Tests;
            return Role::Ignored;
        case Role::Tests:
            return array ? Role::Ignored : Role::Test;
        case Role::Test:
            if (k == key::RepetitionsUs && array)
                return Role::Times;
            if (k == key::ThreadRepetitionsUs && array)
                return Role::ThreadTimes;
            if (k == key::SingleThread && !array)
                return Role::Single;
            return Role::Ignored;
        case Role::Single:
            return k == key::RepetitionsUs && array ? Role::Times : Role::Ignored;
        case Role::ThreadTimes:
            return array ? Role::ThreadRow : Role::Ignored;
        default:
            return Role::Ignored;
        }
    }

    // The item read ends: the next one of an array follows.
    void itemDone()
    {
        if (!frames.empty() && frames.back().array)
            ++frames.back().index;
    }

    bool scalar(const Seen& seen)
    {
        if (frames.empty())
            throw Refusal{platform::Words::tr("not a result of brontel --run --json")};
        const Role role = frames.back().role;
        if (role == Role::Tests || role == Role::Times || role == Role::ThreadTimes || role == Role::ThreadRow)
            throw BadField{name()};
        if (Seen* field = slot())
            *onceOnly(field) = seen;
        itemDone();
        return true;
    }

    // A time of a list: from 1 microsecond to a day, so that no ratio of
    // two times, nor any figure made of them, can overflow.
    double checkedTime(double us) const
    {
        if (!(us > 0))
            throw BadField{name(), platform::Words::tr("holds a time that is not above 0")};
        if (us < bench::ShortestRepetitionUs)
            throw BadField{name(), platform::Words::tr("holds a time below 1 microsecond")};
        if (us > bench::LongestRepetitionUs)
            throw BadField{name(), platform::Words::tr("holds a time of more than a day")};
        return us;
    }

    void checkCount(std::size_t count) const
    {
        if (count > std::size_t(MostRepetitions))
            throw BadField{name(), platform::Words::tr("holds more than %1 repetitions").arg(MostRepetitions)};
    }

    bool number(double value)
    {
        stopIfInterrupted();
        if (!frames.empty() && frames.back().role == Role::Times) {
            std::vector<double>& us = passOf(frames[frames.size() - 2].role).us;
            checkCount(us.size() + 1);
            us.push_back(checkedTime(value));
            itemDone();
            return true;
        }
        if (!frames.empty() && frames.back().role == Role::ThreadRow) {
            checkCount(row.size() + 1);
            row.push_back(checkedTime(value));
            itemDone();
            return true;
        }
        return scalar(Seen{Seen::Number, value});
    }

    PassSeen& passOf(Role parent) { return parent == Role::Single ? test().singlePass : test().own; }

    bool open(bool array)
    {
        if (frames.size() >= std::size_t(DeepestNesting))
            throw Refusal{platform::Words::tr("nested deeper than a result file is")};
        const Role parent = frames.empty() ? Role::Ignored : frames.back().role;
        if (frames.empty() && array)
            throw Refusal{platform::Words::tr("not a result of brontel --run --json")};
        if ((parent == Role::Tests && array) || parent == Role::Times || parent == Role::ThreadRow ||
            (parent == Role::ThreadTimes && !array))
            throw BadField{name()};
        if (Seen* field = slot())
            *onceOnly(field) = Seen{array ? Seen::Array : Seen::Object};
        const Role role = roleOfNew(array);
        switch (role) {
        case Role::Test:
            if (file.testList.size() >= std::size_t(bench::TestCount))
                throw BadField{field(key::Tests), platform::Words::tr("holds more than %1 tests").arg(bench::TestCount)};
            file.testList.emplace_back();
            break;
        case Role::Times:
            passOf(parent).us.clear();
            break;
        case Role::ThreadTimes:
            test().roundSums.clear();
            test().threadRows = 0;
            break;
        case Role::ThreadRow:
            if (test().threadRows >= bench::MaxThreads)
                throw BadField{name(), platform::Words::tr("holds more than %1 threads").arg(bench::MaxThreads)};
            row.clear();
            break;
        default:
            break;
        }
        frames.push_back(Frame{role, array, {}, 0});
        return true;
    }

    bool close()
    {
        const Role role = frames.back().role;
        frames.pop_back();
        if (role == Role::ThreadRow) {
            TestSeen& t = test();
            if (t.threadRows == 0)
                t.roundSums.assign(row.size(), 0);
            if (row.empty() || row.size() != t.roundSums.size())
                throw BadField{name()};
            for (std::size_t i = 0; i < row.size(); ++i)
                t.roundSums[i] += row[i];
            ++t.threadRows;
        }
        itemDone();
        return true;
    }
};

// A whole number from low to high.
bool wholeIn(const Seen& seen, double low, double high)
{
    return seen.kind == Seen::Number && seen.number == std::floor(seen.number) && seen.number >= low &&
           seen.number <= high;
}

const Seen& present(const Seen& seen, Seen::Kind kind, const QString& name)
{
    if (seen.kind != kind)
        throw BadField{name};
    return seen;
}

QString text(const Seen& seen, const QString& name)
{
    return present(seen, Seen::Text, name).text;
}

// A score or a scaling: finite and not below 0; a score is whole below 10^13.
double figure(const Seen& seen, const QString& name, double highest)
{
    if (seen.kind != Seen::Number || !(seen.number >= 0) || !(seen.number <= highest))
        throw BadField{name};
    return seen.number;
}

ResultPass pass(const PassSeen& seen, const QString& where)
{
    present(seen.times, Seen::Array, where + field(key::RepetitionsUs));
    if (seen.us.empty())
        throw BadField{where + field(key::RepetitionsUs)};
    return {seen.us, static_cast<long long>(figure(seen.score, where + field(key::Score), 1e13)), std::nullopt};
}

std::pair<int, ResultTest> test(const TestSeen& t, const QString& where, int threads)
{
    if (!wholeIn(t.test, 1, bench::TestCount))
        throw BadField{where + field(key::Test)};
    const int number = int(t.test.number);
    if (threads == 1)
        return {number, {pass(t.own, where), std::nullopt}};
    const QString name = where + field(key::ThreadRepetitionsUs);
    present(t.threadTimes, Seen::Array, name);
    if (t.threadRows == 0)
        throw BadField{name};
    std::vector<double> means = t.roundSums;
    for (double& sum : means)
        sum /= t.threadRows;
    present(t.single, Seen::Object, where + field(key::SingleThread));
    ResultPass threaded{std::move(means),
                        static_cast<long long>(figure(t.own.score, where + field(key::Score), 1e13)),
                        figure(t.scaling, where + field(key::Scaling), 1e6)};
    return {number, {pass(t.singlePass, where + field(key::SingleThread) + u'.'), threaded}};
}

// Why the file is not a result this program reads; empty when it is one.
QString formatRefusal(const FileSeen& seen)
{
    if (seen.programName.kind != Seen::Text || seen.programName.text != QLatin1String(ResultProgram))
        return platform::Words::tr("not a result of brontel --run --json");
    if (seen.format.kind == Seen::Absent) // written before the format was numbered
        return {};
    if (!wholeIn(seen.format, 1, 1e9))
        return platform::Words::tr("its \"format\" is not a format number");
    if (seen.format.number > ResultFormat)
        return platform::Words::tr("written in format %1 by a newer Brontel (%2); this one reads format %3: compare "
                                   "it with the newer one")
            .arg(seen.format.number)
            .arg(quoted(seen.version.text))
            .arg(ResultFormat);
    return {};
}

ResultFile result(const FileSeen& seen)
{
    ResultFile file;
    present(seen.program, Seen::Object, field(key::Program));
    file.version = text(seen.version, field(key::Program, key::Version));
    if (seen.workloadsRevision.kind != Seen::Absent) { // the files of revision 1 do not say
        if (!wholeIn(seen.workloadsRevision, 1, 1e6))
            throw BadField{field(key::WorkloadsRevision), platform::Words::tr("is not a revision number")};
        file.workloadsRevision = int(seen.workloadsRevision.number);
    }
    present(seen.system, Seen::Object, field(key::System));
    file.processor = text(seen.processor, field(key::System, key::Processor));
    file.system = QStringLiteral("%1, %2, %3")
                      .arg(text(seen.os, field(key::System, key::Os)),
                           text(seen.kernel, field(key::System, key::Kernel)),
                           text(seen.architecture, field(key::System, key::Architecture)));
    if (!wholeIn(seen.threads, 1, bench::MaxThreads))
        throw BadField{field(key::Threads), seen.threads.kind == Seen::Number
                                                      ? platform::Words::tr("is not a thread count from 1 to %1")
                                                            .arg(bench::MaxThreads)
                                                      : QString()};
    file.threads = int(seen.threads.number);
    if (seen.contended.kind == Seen::Boolean)
        file.contended = seen.contended.number != 0;
    else if (seen.contended.kind != Seen::Absent) // older files do not say
        throw BadField{field(key::Contended)};
    present(seen.tests, Seen::Array, field(key::Tests));
    for (std::size_t i = 0; i < seen.testList.size(); ++i) {
        const QString where = field(key::Tests) + QStringLiteral("[%1].").arg(i);
        auto [number_, test_] = test(seen.testList[i], where, file.threads);
        if (file.tests[number_])
            throw BadField{where + field(key::Test)}; // the same test twice
        file.tests[number_] = std::move(test_);
    }
    return file;
}

} // namespace

std::optional<ResultFile> readResultFile(const QString& path, QString& why)
{
    try {
        const QByteArray bytes = platform::readWholeFile(path, MaxResultBytes);
        checkTokens(bytes);
        Reader reader;
        nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &reader);
        why = formatRefusal(reader.file);
        if (!why.isEmpty())
            return std::nullopt;
        ResultFile file = result(reader.file);
        file.path = path;
        return file;
    } catch (const platform::TooLarge& e) {
        why = platform::Words::tr("%1 bytes, more than a result file has (at most %2 MiB)")
                  .arg(e.size)
                  .arg(MaxResultBytes >> 20);
    } catch (const platform::Error& e) {
        why = platform::errorBoxText(messageOf(e));
    } catch (const Refusal& refusal) {
        why = refusal.why;
    } catch (const BadField& bad) {
        why = bad.reason.isEmpty()
                  ? platform::Words::tr("\"%1\" is missing or not what brontel --run --json writes there").arg(bad.name)
                  : platform::Words::tr("\"%1\" %2, which no run writes").arg(bad.name, bad.reason);
    } catch (const std::bad_alloc&) {
        why = platform::Words::tr("out of memory while reading it");
    } catch (const Interrupted&) {
        why.clear(); // the caller sees interrupted() and says so
    }
    return std::nullopt;
}

} // namespace terminal
