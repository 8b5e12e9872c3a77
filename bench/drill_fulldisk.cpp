// Full disk and read-only folder drill: every command that writes runs once on a small tmpfs that is full
// and once on one mounted read-only, through the same core code the window uses. A command that fails must
// say which file or folder, and leave every file as it was; one that needs no space (a rename) may succeed,
// but nothing may be left half-written.
//   drill_fulldisk [WORK_DIR]
// Needs the right to mount (root); exits 77 with a line saying why when it has not.
#include "core/TConnectionFiles.h"
#include "core/TExportFormat.h"
#include "core/TFolderFiles.h"
#include "core/TQVRDElement.h"
#include "core/TQVRDElementList.h"
#include "core/TRDPFile.h"
#include "core/import/TImportEntry.h"
#include "core/import/TImportWriter.h"
#include "persist/TEventLog.h"
#include "persist/TIniFile.h"
#include "persist/TLogEventTable.h"
#include "persist/TOptions.h"
#include "persist/TQVSettings.h"
#include "support/TDateFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {
// One command of the drill: Name fills the table's command column, Names is the path relative to
// the mount that a refusal's message must contain, and Run performs the command on the mount and
// returns its status.
struct TCase
{
    const char* Name;
    /// The file or folder the message must name, below the mount.
    QString Names;
    // Run builds all of its objects from the mount each time, because main empties and repopulates
    // the mount before every case.
    std::function<TStatus(const QString& mount)> Run;
};

// Succeeds only if the program finishes within 10 s, exits normally and returns 0, so a time-out
// also counts as failure; on failure the trimmed stderr goes to *error when one is given.
bool run(const QString& program, const QStringList& arguments, QString* error = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok =
        process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return ok;
}

// Prints a setup step's error with the prefix "fixture:", which sets it apart from the drill's own
// results, and returns whether the step succeeded, so that steps can be chained with &&.
bool must(const TStatus& status)
{
    if (!status)
        std::fprintf(stderr, "fixture: %s\n", qPrintable(status.error()));
    return status.ok();
}

/// The connection root with two connections and an empty folder, the settings and the log beside it, and
/// an exported file.
bool populate(const QString& mount)
{
    // allWhole later checks these exact contents: every .rdp has an address, LastUsed/File0 is
    // "db" and the log holds one entry.
    QDir().mkpath(mount + QStringLiteral("/root/Prod"));
    QDir().mkpath(mount + QStringLiteral("/root/Empty"));
    TRDPFile web;
    web.FullAddress = QStringLiteral("web.example.test");
    TRDPFile db;
    db.FullAddress = QStringLiteral("db.example.test");
    TIniFile ini(mount + QStringLiteral("/qvrd.ini"));
    TEventLog log;
    log.AddLog(QStringLiteral("web"), QStringLiteral("Connected"), QString(), TLogLevel::Info);
    // && stops at the first failing step, and main then counts the case as a fault and skips it.
    return must(web.SaveAs(mount + QStringLiteral("/root/Prod/web.rdp"))) &&
           must(db.SaveAs(mount + QStringLiteral("/root/db.rdp"))) &&
           must(ini.WriteString(QStringLiteral("LastUsed"), QStringLiteral("File0"), QStringLiteral("db"))) &&
           must(log.SaveLog(mount + QStringLiteral("/qvrd.log"))) &&
           must(TExportFormat::WriteCsv(mount + QStringLiteral("/export.csv"), QStringLiteral("Name;\nold;\n")));
}

/// Fills the file system to the last byte.
void fill(const QString& mount)
{
    // Unbuffered, so each write goes straight to the file system, and a short return means the
    // device is full rather than that a buffer took the bytes.
    QFile filler(mount + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(64 * 1024, 'f');
    // Whole 64 KiB blocks are written until one falls short, then single bytes until none fits, so
    // that not even less than a block stays free.
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("f", 1) == 1) {
    }
}

/// Every file's bytes and every folder below the mount, the filler left out.
QMap<QString, QByteArray> snapshot(const QString& mount)
{
    // Folders are stored under a trailing '/' with no bytes, so a folder that is added or removed
    // shows up as a key. A file that cannot be opened reads as "<unreadable>", so a file that
    // became unreadable counts as changed.
    QMap<QString, QByteArray> entries;
    QDirIterator it(mount, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Drops the mount and its slash: "<mnt>/root/db.rdp" becomes "root/db.rdp".
        const QString relative = path.mid(mount.size() + 1);
        // The filler is left out because only the full-disk pass creates it.
        if (relative == QLatin1String("filler"))
            continue;
        QFile file(path);
        if (it.fileInfo().isDir())
            entries.insert(relative + u'/', QByteArray());
        else
            entries.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return entries;
}

QString changes(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    QStringList lines;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            lines.append(QStringLiteral("-") + it.key());
        else if (after.value(it.key()) != it.value())
            lines.append(QStringLiteral("~") + it.key());
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            lines.append(QStringLiteral("+") + it.key());
    }
    return lines.join(u' ');
}

/// Whether every connection file, the settings and the log below the mount read back whole.
bool allWhole(const QString& mount)
{
    // Every .rdp file below the mount, including any a case wrote, must load and have an address.
    QDirIterator it(mount, {QStringLiteral("*.rdp")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        auto record = TRDPFile::Create(it.next());
        if (!record || record.value()->FullAddress.isEmpty())
            return false;
    }
    TEventLog log;
    // LoadLog's result must be empty, and the log and the ini file must hold exactly what populate
    // wrote: one entry, and "db".
    return log.LoadLog(mount + QStringLiteral("/qvrd.log")).isEmpty() && log.Entries().size() == 1 &&
           TIniFile(mount + QStringLiteral("/qvrd.ini"))
                   .ReadString(QStringLiteral("LastUsed"), QStringLiteral("File0"), QString()) == QLatin1String("db");
}

QList<TCase> cases()
{
    // Loads root/db.rdp into a fresh list and hands the list and its element to f; if the load
    // fails, that failure becomes the case's result.
    const auto elementCase = [](const QString& mount,
                                const std::function<TStatus(TQVRDElementList&, TQVRDElement&)>& f) {
        TQVRDElementList list;
        auto element = list.Add(mount + QStringLiteral("/root/db.rdp"));
        if (!element)
            return TStatus::Failure(element.error());
        return f(list, *element.value());
    };
    return {
        {"save connection", QStringLiteral("root/db.rdp"),
         [=](const QString& m) {
             // Only the description changes and the name stays "db", so root/db.rdp is rewritten
             // in place.
             return elementCase(m, [](TQVRDElementList&, TQVRDElement& e) {
                 TRDPFile edited = e.RdpFile();
                 edited.Description = QStringLiteral("changed");
                 return TConnectionFiles::Save(e, edited, QStringLiteral("db"));
             });
         }},
        {"rename connection", QStringLiteral("root/"),
         [=](const QString& m) {
             // The same record under the new name "database": the message may name the folder,
             // hence "root/".
             return elementCase(m, [](TQVRDElementList&, TQVRDElement& e) {
                 return TConnectionFiles::Save(e, e.RdpFile(), QStringLiteral("database"));
             });
         }},
        {"add connection", QStringLiteral("root/new.rdp"),
         [](const QString& m) {
             TQVRDElementList list;
             TRDPFile record;
             record.FullAddress = QStringLiteral("new.example.test");
             const auto added = TConnectionFiles::AddServer(list, m + QStringLiteral("/root"),
                                                            m + QStringLiteral("/root"), QStringLiteral("new"), record);
             return added ? TStatus() : TStatus::Failure(added.error());
         }},
        {"duplicate connection", QStringLiteral("root/CopyOfdb.rdp"),
         [=](const QString& m) {
             // m is captured by reference, which is fine because elementCase calls this lambda
             // before the outer one returns.
             return elementCase(m, [&m](TQVRDElementList& list, TQVRDElement&) {
                 return TConnectionFiles::Duplicate(list, m + QStringLiteral("/root"),
                                                    m + QStringLiteral("/root/db.rdp"));
             });
         }},
        {"add folder", QStringLiteral("root/New"),
         [](const QString& m) {
             return TFolderFiles::Add(m + QStringLiteral("/root"), m + QStringLiteral("/root"), QStringLiteral("New"));
         }},
        {"rename folder", QStringLiteral("root/Prod"),
         [](const QString& m) {
             return TFolderFiles::Rename(m + QStringLiteral("/root"), m + QStringLiteral("/root/Prod"),
                                         QStringLiteral("Production"));
         }},
        {"remove folder", QStringLiteral("root/Empty"),
         [](const QString& m) {
             return TFolderFiles::Remove(m + QStringLiteral("/root"), m + QStringLiteral("/root/Empty"));
         }},
        // Where the folder cannot be made, the connection goes to the root: either may be named.
        {"import (new folder)", QStringLiteral("root/"),
         [](const QString& m) {
             TImportEntry entry = TImportEntry::WithRecordDefaults();
             entry.Folders = QStringList{QStringLiteral("Imported")};
             entry.Name = QStringLiteral("imp");
             entry.Host = QStringLiteral("imp.example.test");
             const auto written = TImportWriter::Write(m + QStringLiteral("/root"), entry, 1, false);
             return written ? TStatus() : TStatus::Failure(written.error());
         }},
        {"import (replace)", QStringLiteral("root/db.rdp"),
         [](const QString& m) {
             TImportEntry entry = TImportEntry::WithRecordDefaults();
             entry.Name = QStringLiteral("db");
             entry.Host = QStringLiteral("db2.example.test");
             // The name "db" is one that populate already wrote, so this import meets an existing
             // connection; the message must name root/db.rdp.
             const auto written = TImportWriter::Write(m + QStringLiteral("/root"), entry, 1, true);
             return written ? TStatus() : TStatus::Failure(written.error());
         }},
        {"export", QStringLiteral("export.csv"),
         [](const QString& m) {
             // The content differs from populate's "old", so a write that succeeds shows up as
             // "~export.csv".
             return TExportFormat::WriteCsv(m + QStringLiteral("/export.csv"), QStringLiteral("Name;\nnew;\n"));
         }},
        {"settings", QStringLiteral("qvrd.ini"),
         [](const QString& m) {
             TIniFile ini(m + QStringLiteral("/qvrd.ini"));
             TOptions options;
             TLogEventTable events;
             const TDateFormat dates(QLocale::c());
             TQVSettings settings(ini, options, events, dates);
             // Loads the existing file first, then changes RecentFiles, so the save has something
             // different to write.
             settings.LoadSettings(nullptr);
             settings.RecentFiles = QStringList{m + QStringLiteral("/root/db.rdp")};
             return settings.SaveSettings(nullptr);
         }},
        {"log", QStringLiteral("qvrd.log"),
         [](const QString& m) {
             TEventLog log;
             (void)log.LoadLog(m + QStringLiteral("/qvrd.log"));
             log.AddLog(QStringLiteral("db"), QStringLiteral("Disconnected"), QString(), TLogLevel::Info);
             return log.SaveLog(m + QStringLiteral("/qvrd.log"));
         }},
    };
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The work folder goes under the first argument, or under the system temp folder if there is
    // none; QTemporaryDir fills in the XXXXXX and removes the folder when it goes out of scope.
    QTemporaryDir work(app.arguments().value(1, QDir::tempPath()) + QStringLiteral("/velmora-fulldisk-XXXXXX"));
    const QString mount = work.path() + QStringLiteral("/mnt");
    QDir().mkpath(mount);
    QString error;
    // A 1 MiB tmpfs, so that fill() can use it up quickly.
    if (!run(QStringLiteral("mount"),
             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=1m,mode=0755"),
              QStringLiteral("tmpfs"), mount},
             &error)) {
        std::printf("skipped: cannot mount a tmpfs here (%s)\n",
                    qPrintable(error.isEmpty() ? QStringLiteral("mount failed") : error));
        // 77 is the exit code test runners commonly read as "skipped".
        return 77;
    }
    int faults = 0;
    std::printf("| condition | command | result | files | message |\n|---|---|---|---|---|\n");
    // The full-disk pass runs first, then the read-only pass, each over every case.
    for (const bool readOnly : {false, true}) {
        for (const TCase& c : cases()) {
            // The previous read-only case left the mount read-only; it has to be writable again
            // for the clean-up and populate.
            if (readOnly)
                (void)run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,rw"), mount});
            // Removes everything, including a previous case's filler, so each case starts from the
            // same files.
            for (const QString& name : QDir(mount).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
                const QString path = mount + u'/' + name;
                if (QFileInfo(path).isDir())
                    (void)QDir(path).removeRecursively();
                else
                    (void)QFile::remove(path);
            }
            if (!populate(mount)) {
                ++faults;
                continue;
            }
            // Only one condition applies at a time: read-only for that pass, otherwise a full
            // disk.
            if (readOnly)
                (void)run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), mount});
            else
                fill(mount);
            const QMap<QString, QByteArray> before = snapshot(mount);
            // Run is the only thing between the two snapshots, so any difference comes from the
            // command.
            const TStatus status = c.Run(mount);
            const QMap<QString, QByteArray> after = snapshot(mount);
            const QString changed = changes(before, after);
            QString files;
            bool sound = true;
            if (!status) {
                // Refused: nothing may have changed, and the message names the file or folder. An import makes
                // the entry's folder before its file; an empty folder is all that may stay of it.
                const bool intact = changed.isEmpty() || changed == QLatin1String("+root/Imported/");
                // chopped takes the bool as 1 or 0: "root/" becomes "root", so the message must
                // contain "<mount>/root", while "root/db.rdp" is used unchanged.
                const bool named = status.error().contains(mount + u'/' + c.Names.chopped(c.Names.endsWith(u'/')));
                sound = intact && named;
                files = changed.isEmpty()
                            ? QStringLiteral("unchanged")
                            : (intact ? QStringLiteral("files unchanged: ") : QStringLiteral("CHANGED: ")) + changed;
                if (!named)
                    files += QStringLiteral(", message names another file");
            } else {
                // Done (a rename needs no space): every file must still read back whole.
                const bool whole = allWhole(mount);
                // Success on a read-only mount is never sound, even if every file reads back
                // whole.
                sound = whole && !readOnly;
                files = (whole ? QStringLiteral("whole: ") : QStringLiteral("HALF-WRITTEN: ")) + changed;
            }
            faults += sound ? 0 : 1;
            // Replacing the mount with <mnt> and newlines with spaces keeps each message on one
            // table row.
            std::printf(
                "| %s | %s | %s | %s | %s |\n", readOnly ? "read-only" : "full", c.Name, status ? "done" : "refused",
                qPrintable(files),
                qPrintable(QString(status.error()).replace(mount, QStringLiteral("<mnt>")).replace(u'\n', u' ')));
        }
    }
    (void)run(QStringLiteral("umount"), {mount});
    std::printf("%d faults\n", faults);
    // Exits 0 only when no case was a fault; a failed populate also counts.
    return faults == 0 ? 0 : 1;
}
