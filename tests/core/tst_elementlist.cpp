/*
 * Tests TQVRDElementList as a list: number assignment, lookups, filtering, grouping of history by
 * day, and collection of tags. record() builds an owned TRDPFile with a path and an optional
 * address. Adding such a record returns the element pointer directly, while adding a path returns
 * a result with ok() and value(). Each test builds its own list, so no state carries over, and
 * only the rename test writes files, into a temporary folder.
 */
#include "core/TQVRDElementList.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// The address is left empty unless one is given.
std::unique_ptr<TRDPFile> record(const QString& path, const QString& address = QString())
{
    auto file = std::make_unique<TRDPFile>(path);
    file->FullAddress = address;
    return file;
}
} // namespace

class TestElementList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbersAreTheSmallestFree()
    {
        TQVRDElementList list;
        QCOMPARE(list.Add(record("/c/a.rdp"))->Number(), 1);
        QCOMPARE(list.Add(record("/c/b.rdp"))->Number(), 2);
        QCOMPARE(list.Add(record("/c/c.rdp"))->Number(), 3);
        // Delete takes a position in the list: removing position 1 drops b, which holds number 2,
        // so the next free number becomes 2 and not 1.
        list.Delete(1);
        QCOMPARE(list.NextFreeNumber(), 2);
        // The smallest free number is reused: d gets 2, and since 1 to 3 are now taken, 4 is next.
        QCOMPARE(list.Add(record("/c/d.rdp"))->Number(), 2);
        QCOMPARE(list.FindByNumber(3)->Name(), QStringLiteral("c"));
        QCOMPARE(list.NextFreeNumber(), 4);
        QCOMPARE(list.Count(), 3);
    }

    void addReadsTheFileOrFails()
    {
        TQVRDElementList list;
        // A path with no file behind it still gives an element, with the default port 3389 and a
        // name taken from the file name without ".rdp".
        auto missing = list.Add(QStringLiteral("/nonexistent/srv.rdp"));
        QVERIFY(missing.ok());
        QCOMPARE(missing.value()->RdpFile().Port, 3389);
        QCOMPARE(missing.value()->Name(), QStringLiteral("srv"));
    }

    void lookupsAreExactAndFirstInListOrder()
    {
        TQVRDElementList list;
        TQVRDElement* a = list.Add(record("/c/web.rdp", "srv01"));
        TQVRDElement* b = list.Add(record("/d/web.rdp", "srv01"));
        // Both elements share a name and an address; the one first in list order is returned.
        QCOMPARE(list.FindByName(QStringLiteral("web")), a);
        QCOMPARE(list.FindByAddress(QStringLiteral("srv01")), a);
        QCOMPARE(list.FindByFileName(QStringLiteral("/d/web.rdp")), b);
        // File name and name matches are case-sensitive.
        QCOMPARE(list.FindByFileName(QStringLiteral("/D/web.rdp")), nullptr);
        QCOMPARE(list.FindByName(QStringLiteral("Web")), nullptr);
        // Numbers start at 1, so 0 finds nothing.
        QCOMPARE(list.FindByNumber(0), nullptr);
        QCOMPARE(list.FindByTabSheet(nullptr), nullptr);

        // After a reorder the first match follows the new order.
        a->LastUsed = QDateTime::currentDateTime();
        list.SortByLastUsed();
        // The sort puts b ahead of a here, so the same name lookup now returns b.
        QCOMPARE(list.FindByName(QStringLiteral("web")), b);
    }

    void lookupsFollowRenames()
    {
        QTemporaryDir dir;
        TQVRDElementList list;
        TQVRDElement* e = list.Add(record(dir.filePath("old.rdp")));
        // SaveAs changes the record's file name, and the lookup follows it without any call on the
        // list.
        QVERIFY(e->RdpFile().SaveAs(dir.filePath("new.rdp")).ok());
        QCOMPARE(list.FindByFileName(dir.filePath("old.rdp")), nullptr);
        QCOMPARE(list.FindByFileName(dir.filePath("new.rdp")), e);
        // The name is separate from the file name and changes only through SetName.
        e->SetName(QStringLiteral("new"));
        QCOMPARE(list.FindByName(QStringLiteral("old")), nullptr);
        QCOMPARE(list.FindByName(QStringLiteral("new")), e);
    }

    void tabAndConnectedCount()
    {
        TQVRDElementList list;
        QObject tab;
        list.Add(record("/a.rdp"));
        TQVRDElement* b = list.Add(record("/b.rdp"));
        b->TabSheet = &tab;
        b->Connected = true;
        // Tabs are looked up by pointer; only b has one and is connected, so the count is 1.
        QCOMPARE(list.FindByTabSheet(&tab), b);
        QCOMPARE(list.ConnectedCount(), 1);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("matches");
        QTest::newRow("empty matches all") << "" << true;
        // Matching folds ASCII case only: "SRV" finds srv01, but "Ä" does not find the "ä" in the
        // description.
        QTest::newRow("address, ASCII case folded") << "SRV" << true;
        QTest::newRow("name") << "WEB-0" << true;
        QTest::newRow("user") << "admin" << true;
        QTest::newRow("domain") << "corp" << true;
        // The folder and the full path are searched too, so "/prod/" matches the Prod part of the
        // path.
        QTest::newRow("folder") << "/prod/" << true;
        QTest::newRow("full path") << "web-01.RDP" << true;
        QTest::newRow("description") << "rack 7" << true;
        // The alias and the tags are set on the record but are not part of the search.
        QTest::newRow("alias is not searched") << "frontdoor" << false;
        QTest::newRow("tags are not searched") << "dmz" << false;
        QTest::newRow("non-ASCII letters are not folded") << "Ä" << false;
        QTest::newRow("non-ASCII exact") << "ä" << true;
    }
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(bool, matches);
        TQVRDElementList list;
        auto file = record("/root/Prod/web-01.rdp", "srv01.example");
        file->UserName = QStringLiteral("Administrator");
        file->Domain = QStringLiteral("CORP");
        file->Description = QStringLiteral("Rack 7, Büro ä");
        file->Alias = QStringLiteral("frontdoor");
        file->Tags = QStringList{"dmz"};
        QCOMPARE(list.Add(std::move(file))->MatchesFilter(filter), matches);
    }

    void historyGroupsByDay()
    {
        TQVRDElementList list;
        TQVRDElement* never = list.Add(record("/never.rdp"));
        TQVRDElement* morning = list.Add(record("/morning.rdp"));
        TQVRDElement* old = list.Add(record("/old.rdp"));
        TQVRDElement* evening = list.Add(record("/evening.rdp"));
        TQVRDElement* older = list.Add(record("/older.rdp"));
        Q_UNUSED(never);
        // Two uses fall on one day and the others on separate days; never has no LastUsed and must
        // belong to no group.
        morning->LastUsed = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
        evening->LastUsed = QDateTime(QDate(2026, 12, 10), QTime(17, 0));
        old->LastUsed = QDateTime(QDate(2026, 1, 5), QTime(12, 0));
        older->LastUsed = QDateTime(QDate(2025, 6, 1), QTime(12, 0));

        const QList<THistoryGroup> groups = list.FillHistoryList();
        // FillHistoryList also leaves the list sorted by last use.
        QVERIFY(list.SortedByLastUsed());
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].Day, QDate(2026, 12, 10));
        // Within a day the later use comes first: evening (17:00) before morning (9:00).
        QCOMPARE(groups[0].Elements, (QList<TQVRDElement*>{evening, morning}));
        QCOMPARE(groups[1].Elements, QList<TQVRDElement*>{old});
        QCOMPARE(groups[2].Elements, QList<TQVRDElement*>{older});

        // Used again later in the run: the list keeps its order, but the day's group goes to the top and the
        // day it left behind is gone once it is empty.
        old->LastUsed = QDateTime(QDate(2026, 12, 11), QTime(8, 0));
        // old and evening move to a new, later day; morning stays alone on its day, old's former
        // day is empty and dropped, so there are still 3 groups.
        evening->LastUsed = QDateTime(QDate(2026, 12, 11), QTime(9, 0));
        const QList<THistoryGroup> again = list.FillHistoryList();
        QCOMPARE(again.size(), 3);
        QCOMPARE(again[0].Day, QDate(2026, 12, 11));
        // The group is ordered by time within the day: evening at 9:00 before old at 8:00.
        QCOMPARE(again[0].Elements, (QList<TQVRDElement*>{evening, old}));
        QCOMPARE(again[1].Elements, QList<TQVRDElement*>{morning});
        QCOMPARE(again[2].Elements, QList<TQVRDElement*>{older});
    }

    void noHistoryNoGroups()
    {
        TQVRDElementList list;
        list.Add(record("/a.rdp"));
        // Elements that were never used give no groups at all, not one empty group.
        QVERIFY(list.FillHistoryList().isEmpty());
    }

    void collectTagsKeepsDuplicatesInListOrder()
    {
        TQVRDElementList list;
        list.Add(record("/a.rdp"))->RdpFile().Tags = QStringList{"db", "web"};
        list.Add(record("/b.rdp"));
        list.Add(record("/c.rdp"))->RdpFile().Tags = QStringList{"db"};
        // Tags are joined per element in list order with duplicates kept; an element without tags
        // adds nothing.
        QCOMPARE(list.CollectTags(), (QStringList{"db", "web", "db"}));
    }
};

QTEST_GUILESS_MAIN(TestElementList)
#include "tst_elementlist.moc"
