// The save side of the kill drill: writes connection files, an INI file and the event log with Velmora's own
// save code in a loop until it is killed, or checks what such a run left behind. Each round also adds one
// connection file anew, the way "Add" and the import do.
//   drill_save save DIR    saves round after round until killed
//   drill_save once DIR    saves one round and ends
//   drill_save check DIR   exit 0 when every file is whole and nothing else is in DIR; prints what is wrong
// VELMORA_DRILL_STAGING=1 writes the way file systems without unnamed files are written.
// Every round writes the same round number into each file in several places: a file that holds two different
// numbers, misses lines or does not parse is half-written.
#include "core/TFolderFiles.h"
#include "core/TRDPFile.h"
#include "persist/TEventLog.h"
#include "persist/TIniFile.h"
#include "support/TAtomicFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
constexpr int kConnections = 4;
constexpr int kIniKeys = 200;
const QString kSection = QStringLiteral("Drill");
// Long enough that a write takes several system calls' worth of bytes.
const QString kPadding(1500, u'x');

QString connectionPath(const QString& dir, int index)
{
    return dir + QStringLiteral("/conn-%1.rdp").arg(index);
}

/// The connection removed and added again in every round.
QString addedPath(const QString& dir)
{
    return dir + QStringLiteral("/added.rdp");
}

QString iniPath(const QString& dir)
{
    return dir + QStringLiteral("/drill.ini");
}

QString logPath(const QString& dir)
{
    return dir + QStringLiteral("/drill.log");
}

[[noreturn]] void fail(const TStatus& status)
{
    std::fprintf(stderr, "%s\n", qPrintable(status.error()));
    std::exit(2);
}

void fill(TRDPFile& record, const QString& number)
{
    record.Alias = number;
    record.Description = number + u' ' + kPadding;
    record.FullAddress = QStringLiteral("srv-") + number;
}

int save(const QString& dir, bool once)
{
    std::vector<std::unique_ptr<TRDPFile>> records;
    for (int i = 0; i < kConnections; ++i)
        records.push_back(std::make_unique<TRDPFile>(connectionPath(dir, i)));
    TIniFile ini(iniPath(dir));
    TEventLog log;
    for (int round = 0; !once || round < 1; ++round) {
        // A single round writes values of its own, so that every file really is written again.
        const QString number = QString::number(once ? QDateTime::currentMSecsSinceEpoch() : round);
        for (auto& record : records) {
            fill(*record, number);
            if (TStatus status = record->Save(); !status)
                fail(status);
        }
        TRDPFile added(addedPath(dir));
        fill(added, number);
        QFile::remove(added.FileName);
        if (TStatus status = TFolderFiles::WriteNew(added.FileName, added.ToBytes()); !status)
            fail(status);
        QList<QPair<QString, QString>> values;
        for (int key = 0; key < kIniKeys; ++key)
            values.append({QStringLiteral("key%1").arg(key), number});
        if (TStatus status = ini.WriteSection(kSection, values); !status)
            fail(status);
        log.AddLog(QStringLiteral("srv-") + number, QStringLiteral("round %1").arg(round), kPadding, TLogLevel::Info);
        if (TStatus status = log.SaveLog(logPath(dir)); !status)
            fail(status);
    }
    return 0;
}

int check(const QString& dir)
{
    QStringList problems;
    QStringList expected{QStringLiteral("drill.ini"), QStringLiteral("drill.log")};
    QStringList connections{addedPath(dir)};
    for (int i = 0; i < kConnections; ++i)
        connections.append(connectionPath(dir, i));
    for (const QString& path : std::as_const(connections)) {
        expected.append(QFileInfo(path).fileName());
        if (!QFileInfo::exists(path))
            continue; // killed before its first save
        auto record = TRDPFile::Create(path);
        if (!record) {
            problems.append(record.error());
            continue;
        }
        TRDPFile& r = *record.value();
        QFile file(path);
        // A whole file is exactly what writing its own record again gives.
        const bool same = file.open(QIODevice::ReadOnly) && file.readAll() == r.ToBytes();
        if (!same || r.Description != r.Alias + u' ' + kPadding || r.FullAddress != QStringLiteral("srv-") + r.Alias)
            problems.append(QStringLiteral("%1: half-written (%2 lines)").arg(path).arg(r.Lines.size()));
    }

    if (QFileInfo::exists(iniPath(dir))) {
        TIniFile ini(iniPath(dir));
        const QList<QPair<QString, QString>> values = ini.ReadSectionValues(kSection);
        bool whole = ini.LoadError().isEmpty() && values.size() == kIniKeys;
        for (const auto& [key, value] : values)
            whole = whole && value == values.first().second;
        if (!whole)
            problems.append(QStringLiteral("%1: half-written (%2 keys)").arg(iniPath(dir)).arg(values.size()));
    }

    if (QFileInfo::exists(logPath(dir))) {
        TEventLog log;
        const QStringList messages = log.LoadLog(logPath(dir));
        // Newest first: round N down to round 0, nothing missing, nothing cut.
        const QList<TLogEntry>& entries = log.Entries();
        bool whole = messages.isEmpty();
        for (qsizetype i = 0; whole && i < entries.size(); ++i)
            whole = entries[i].Message == QStringLiteral("round %1").arg(entries.size() - 1 - i) &&
                    entries[i].Details == kPadding;
        if (!whole)
            problems.append(QStringLiteral("%1: half-written (%2 entries)").arg(logPath(dir)).arg(entries.size()));
    }

    const QStringList present = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : present) {
        if (!expected.contains(name))
            problems.append(QStringLiteral("%1/%2: left behind").arg(dir, name));
    }
    for (const QString& problem : std::as_const(problems))
        std::printf("%s\n", qPrintable(problem));
    return problems.isEmpty() ? 0 : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIntValue("VELMORA_DRILL_STAGING") == 1)
        TAtomicFile::useUnnamedFiles(false);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("save"))
        return save(arguments[2], false);
    if (arguments.size() == 3 && arguments[1] == QLatin1String("once"))
        return save(arguments[2], true);
    if (arguments.size() == 3 && arguments[1] == QLatin1String("check"))
        return check(arguments[2]);
    std::fprintf(stderr, "usage: drill_save save|once|check DIR\n");
    return 1;
}
