#include "terminal/resultfile.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace terminal {

namespace {

// A field the file lacks or has of another kind: its name says which.
struct BadField {
    QString name;
};

QJsonValue field(const QJsonObject& object, const QString& where, const char* name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        throw BadField{where + QLatin1String(name)};
    return value;
}

double number(const QJsonObject& object, const QString& where, const char* name)
{
    const QJsonValue value = field(object, where, name);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        throw BadField{where + QLatin1String(name)};
    return value.toDouble();
}

QString text(const QJsonObject& object, const QString& where, const char* name)
{
    const QJsonValue value = field(object, where, name);
    if (!value.isString())
        throw BadField{where + QLatin1String(name)};
    return value.toString();
}

QJsonObject object(const QJsonObject& parent, const QString& where, const char* name)
{
    const QJsonValue value = field(parent, where, name);
    if (!value.isObject())
        throw BadField{where + QLatin1String(name)};
    return value.toObject();
}

// A list of times, each above 0.
std::vector<double> times(const QJsonValue& value, const QString& name)
{
    if (!value.isArray() || value.toArray().isEmpty())
        throw BadField{name};
    std::vector<double> us;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isDouble() || !(item.toDouble() > 0) || !std::isfinite(item.toDouble()))
            throw BadField{name};
        us.push_back(item.toDouble());
    }
    return us;
}

// Each round's threads' mean time, from [thread][round].
std::vector<double> roundMeans(const QJsonObject& test, const QString& where)
{
    const QString name = where + QStringLiteral("threadRepetitionsUs");
    const QJsonValue value = field(test, where, "threadRepetitionsUs");
    if (!value.isArray() || value.toArray().isEmpty())
        throw BadField{name};
    std::vector<double> sums;
    for (const QJsonValue& thread : value.toArray()) {
        const std::vector<double> us = times(thread, name);
        if (sums.empty())
            sums.assign(us.size(), 0);
        if (us.size() != sums.size())
            throw BadField{name};
        for (std::size_t i = 0; i < us.size(); ++i)
            sums[i] += us[i];
    }
    for (double& sum : sums)
        sum /= static_cast<double>(value.toArray().size());
    return sums;
}

ResultPass pass(const QJsonObject& o, const QString& where)
{
    return {times(field(o, where, "repetitionsUs"), where + QStringLiteral("repetitionsUs")),
            static_cast<long long>(number(o, where, "score")),
            std::nullopt};
}

std::pair<int, ResultTest> test(const QJsonObject& o, const QString& where, int threads)
{
    const double number_ = number(o, where, "test");
    if (number_ != std::floor(number_) || number_ < 1 || number_ > bench::TestCount)
        throw BadField{where + QStringLiteral("test")};
    if (threads == 1)
        return {int(number_), {pass(o, where), std::nullopt}};
    const QString single = where + QStringLiteral("singleThread.");
    ResultPass threaded{roundMeans(o, where), static_cast<long long>(number(o, where, "score")),
                        number(o, where, "scaling")};
    return {int(number_), {pass(object(o, where, "singleThread"), single), threaded}};
}

ResultFile result(const QJsonObject& root)
{
    ResultFile file;
    const QJsonObject program = object(root, {}, "program");
    file.version = text(program, QStringLiteral("program."), "version");
    if (root.contains(QLatin1String("workloadsRevision"))) {
        const double revision = number(root, {}, "workloadsRevision");
        if (revision < 1 || revision != std::floor(revision) || revision > 1e6)
            throw BadField{QStringLiteral("workloadsRevision")};
        file.workloadsRevision = int(revision);
    }
    const QJsonObject system = object(root, {}, "system");
    file.processor = text(system, QStringLiteral("system."), "processor");
    file.system = QStringLiteral("%1, %2, %3")
                      .arg(text(system, QStringLiteral("system."), "os"),
                           text(system, QStringLiteral("system."), "kernel"),
                           text(system, QStringLiteral("system."), "architecture"));
    const double threads = number(root, {}, "threads");
    if (threads < 1 || threads != std::floor(threads) || threads > 1e6)
        throw BadField{QStringLiteral("threads")};
    file.threads = int(threads);
    const QJsonValue tests = field(root, {}, "tests");
    if (!tests.isArray())
        throw BadField{QStringLiteral("tests")};
    for (qsizetype i = 0; i < tests.toArray().size(); ++i) {
        const QString where = QStringLiteral("tests[%1].").arg(i);
        const QJsonValue item = tests.toArray().at(i);
        if (!item.isObject())
            throw BadField{QStringLiteral("tests[%1]").arg(i)};
        auto [number_, test_] = test(item.toObject(), where, file.threads);
        if (file.tests[number_])
            throw BadField{where + QStringLiteral("test")}; // the same test twice
        file.tests[number_] = std::move(test_);
    }
    return file;
}

// Why the file is not a result this program reads; empty when it is one.
QString formatRefusal(const QJsonDocument& document)
{
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QLatin1String("program"))[QLatin1String("name")].toString() != u"Brontel")
        return QStringLiteral("not a result of brontel --run --json");
    const QJsonValue format = root.value(QLatin1String("format"));
    if (format.isUndefined()) // written before the format was numbered
        return {};
    if (!format.isDouble() || format.toDouble() != std::floor(format.toDouble()) || format.toDouble() < 1)
        return QStringLiteral("its \"format\" is not a format number");
    if (format.toDouble() > ResultFormat)
        return QStringLiteral("written in format %1 by a newer Brontel (%2); this one reads format %3: compare "
                              "it with the newer one")
            .arg(format.toDouble())
            .arg(root.value(QLatin1String("program"))[QLatin1String("version")].toString())
            .arg(ResultFormat);
    return {};
}

} // namespace

std::optional<ResultFile> readResultFile(const QString& path, QString& why)
{
    // Said in the terminal's words before the reader's own refusal.
    const QFileInfo info(path);
    if (info.isFile() && info.size() > MaxResultBytes) {
        why = QStringLiteral("%1 bytes, more than a result file has (at most 64 MiB)").arg(info.size());
        return std::nullopt;
    }
    QByteArray bytes;
    try {
        bytes = platform::readWholeFile(path, MaxResultBytes);
    } catch (const platform::Error& e) {
        why = platform::errorBoxText(e.message());
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        why = QStringLiteral("not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    why = formatRefusal(document);
    if (!why.isEmpty())
        return std::nullopt;
    try {
        ResultFile file = result(document.object());
        file.path = path;
        return file;
    } catch (const BadField& bad) {
        why = QStringLiteral("\"%1\" is missing or not what brontel --run --json writes there").arg(bad.name);
    }
    return std::nullopt;
}

} // namespace terminal
