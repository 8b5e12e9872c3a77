/*
 * Writes synthetic connection files and a matching history section for the benchmarks, and reads
 * files back to give the bare cost of loading them. writeConnections creates every folder first
 * and then spreads the files over those folders in turn. The paths it returns feed historySection
 * and readAllBytes.
 */
#include "TBenchFixture.h"

#include "core/TRDPFile.h"

#include <QDate>
#include <QDir>
#include <QFile>

QStringList TBenchFixture::writeConnections(const QString& root, int count, int folders)
{
    QStringList paths;
    // Every folder is created before any file is saved into it. Folder f becomes
    // site(f/10)/rack(f%10), so f=23 gives site2/rack3.
    for (int f = 0; f < folders; ++f)
        QDir().mkpath(QStringLiteral("%1/site%2/rack%3").arg(root).arg(f / 10).arg(f % 10));
    for (int i = 0; i < count; ++i) {
        // Files are dealt out round-robin: with 100 folders, file 105 lands in folder 5, which is
        // site0/rack5.
        const int f = i % folders;
        const QString path = QStringLiteral("%1/site%2/rack%3/srv%4.rdp").arg(root).arg(f / 10).arg(f % 10).arg(i);
        TRDPFile record(path);
        record.FullAddress = QStringLiteral("srv%1.corp.example:3389").arg(i);
        record.UserName = QStringLiteral("admin");
        record.Domain = QStringLiteral("CORP");
        record.Description = QStringLiteral("Rack server %1").arg(i);
        record.DesktopWidth = 1920;
        record.DesktopHeight = 1080;
        record.Tags = QStringList{QStringLiteral("site%1").arg(f / 10), QStringLiteral("web")};
        if (!record.SaveAs(path))
            qFatal("cannot write %s", qPrintable(path));
        paths.append(path);
    }
    return paths;
}

QByteArray TBenchFixture::historySection(const QStringList& paths, int days)
{
    QByteArray section = "[History]\r\n";
    const QDate today = QDate::currentDate();
    for (int i = 0; i < paths.size(); ++i) {
        // `days` must be positive, since it is the divisor. Dates fall 1 to `days` days back and
        // never on today. For example, i=0 gives yesterday, and i=1 with 365 days gives 7919 % 365
        // = 254, so the date is 255 days back.
        const QDate day = today.addDays(-1 - (i * 7919) % days); // spread, not in file order
        section += paths[i].toUtf8() + '=' + day.toString(Qt::ISODate).toLatin1() + "\r\n";
    }
    return section;
}

qint64 TBenchFixture::readAllBytes(const QStringList& paths)
{
    qint64 total = 0;
    for (const QString& path : paths) {
        QFile file(path);
        // A file that cannot be opened adds nothing to the total.
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().size();
    }
    return total;
}
