#include "../TestFiles.h"
#include "core/THistory.h"
#include "core/TQVRDElementList.h"
#include "persist/TIniFile.h"
#include "persist/TLogEventTable.h"
#include "persist/TOptions.h"
#include "persist/TQVSettings.h"
#include "support/TDateFormat.h"

#include <QTemporaryDir>
#include <QTest>

/// The settings written while the program runs are what a close would write at that moment, and writing them
/// changes nothing of what the run still knows.
class TestSettingsRunSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRunSaveForgetsNothingOfConnectionsAway()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvrd.ini"));
        const TDateFormat dates(QLocale::c());
        QVERIFY(TestFiles::write(path, ("[History]\r\n/c/web.rdp=" + dates.formatShortDate(QDate(2026, 12, 1)) +
                                        "\r\n[LAST EDIT RDP FILES]\r\nweb=/c/web.rdp\r\ndb=/c/db.rdp\r\n")
                                           .toUtf8()));
        TIniFile ini(path);
        TOptions options;
        TLogEventTable logEvents;
        TQVRDElementList list;
        TQVSettings settings(ini, options, logEvents, dates);
        THistory history(list, settings);
        settings.ReadFavorites();
        settings.LoadOptions();
        settings.ReadHistory();
        settings.LoadSettings(nullptr);
        history.LinkRecentFiles();

        // Only db is loaded: web's folder is away for the moment (not mounted yet, say).
        TQVRDElement* db = list.Add(std::make_unique<TRDPFile>(QStringLiteral("/c/db.rdp")));
        history.ApplyStoredDays({db});
        db->LastUsed = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
        QVERIFY(settings.SaveRunState(history.RunLists({}), nullptr).ok());
        QCOMPARE(TIniFile(path).ReadSection(QStringLiteral("History")), QStringList{"/c/db.rdp"});
        QCOMPARE(TIniFile(path).ReadSection(QStringLiteral("LAST EDIT RDP FILES")), QStringList{"db"});

        // web comes back before the run ends: its day and its recent edit are still known, and the close
        // writes them.
        TQVRDElement* web = list.Add(std::make_unique<TRDPFile>(QStringLiteral("/c/web.rdp")));
        history.ApplyStoredDays({web});
        QCOMPARE(web->LastUsed.date(), QDate(2026, 12, 1));
        history.PrepareSave({});
        QVERIFY(settings.SaveSettings(nullptr).ok());
        QCOMPARE(TIniFile(path).ReadSection(QStringLiteral("History")), (QStringList{"/c/web.rdp", "/c/db.rdp"}));
        QCOMPARE(TIniFile(path).ReadSection(QStringLiteral("LAST EDIT RDP FILES")), (QStringList{"web", "db"}));
    }
};

QTEST_GUILESS_MAIN(TestSettingsRunSave)
#include "tst_settingsrunsave.moc"
