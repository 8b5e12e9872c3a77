/*
 * Checks TFavoritesModel against a TQVRDElementList. Entries loaded as caption and path pairs are
 * linked to the list's elements by LinkFavorites, and Add accepts each element only once. An entry
 * follows its element through a rename on disk and keeps its link when Move changes its row. Every
 * test attaches QAbstractItemModelTester, so each change must also send consistent model signals.
 */
#include "core/TFavoritesModel.h"
#include "core/TQVRDElementList.h"

#include <QAbstractItemModelTester>
#include <QTest>

/// The favorites list: one entry per connection, in the user's order, following its connection.
class TestFavoritesModel : public QObject
{
    Q_OBJECT

private:
    static TQVRDElement* add(TQVRDElementList& list, const QString& path)
    {
        // The list takes ownership of the new record and returns the element it created for it.
        return list.Add(std::make_unique<TRDPFile>(path));
    }
    static QStringList captions(const TFavoritesModel& model)
    {
        // Collects the display text of each row in order, so a whole list can be compared at once.
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.index(row, 0).data().toString());
        return texts;
    }

private Q_SLOTS:
    void storedEntriesLinkAndFollowTheirConnection()
    {
        TQVRDElementList list;
        TFavoritesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Load({{QStringLiteral("web"), QStringLiteral("/c/web.rdp")},
                    {QStringLiteral("gone"), QStringLiteral("/c/gone.rdp")}});
        TQVRDElement* web = add(list, QStringLiteral("/c/web.rdp"));
        TQVRDElement* db = add(list, QStringLiteral("/c/db.rdp"));
        model.LinkFavorites(list);
        QCOMPARE(model.RowOf(*web), 0);
        // db is not a favorite yet, so it has no row. The stored entry "gone" keeps its row
        // although no element has its path, and ElementAt gives null for it.
        QCOMPARE(model.RowOf(*db), -1);
        QCOMPARE(model.ElementAt(0, list), web);
        QCOMPARE(model.ElementAt(1, list), nullptr);

        // Once per connection.
        QVERIFY(model.Add(*db, QStringLiteral("db")));
        // A second Add for the same element is refused whatever the caption. Add for web is
        // refused too, since the loaded entries already link it.
        QVERIFY(!model.Add(*db, QStringLiteral("db again")));
        QVERIFY(!model.Add(*web, QStringLiteral("web again")));
        QCOMPARE(captions(model), (QStringList{"web", "gone", "db"}));

        // Renamed on disk by the editor: the entry keeps pointing at it.
        TRDPFile renamed = web->RdpFile();
        // With the copy's file-name observer cleared, AdoptRecord and FollowElement are the only
        // steps here that carry the rename.
        renamed.SetFileNameObserver(nullptr);
        renamed.FileName = QStringLiteral("/c/www.rdp");
        web->AdoptRecord(renamed);
        model.FollowElement(*web);
        QCOMPARE(model.index(0, 0).data(TFavoritesModel::PathRole).toString(), QStringLiteral("/c/www.rdp"));
        QCOMPARE(model.RowOf(*web), 0);
        model.SetCaption(*web, QStringLiteral("www"));
        // Entries gives back the caption and path pairs, now with the new caption and the new
        // path.
        QCOMPARE(model.Entries().first(), (TNamedPath{QStringLiteral("www"), QStringLiteral("/c/www.rdp")}));
    }

    void moveKeepsTheEntryItsLink_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first up") << 0 << -1 << QStringList{"a", "b", "c"};
        QTest::newRow("first down") << 0 << 1 << QStringList{"b", "a", "c"};
        QTest::newRow("last up") << 2 << -1 << QStringList{"a", "c", "b"};
        // The last row has nowhere to go down, so the order stays as it was.
        QTest::newRow("last down") << 2 << 1 << QStringList{"a", "b", "c"};
        // Row -1 names no entry, so Move changes nothing and returns false.
        QTest::newRow("no entry") << -1 << 1 << QStringList{"a", "b", "c"};
    }

    void moveKeepsTheEntryItsLink()
    {
        QFETCH(int, row);
        QFETCH(int, delta);
        QFETCH(QStringList, order);
        TQVRDElementList list;
        TFavoritesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<TQVRDElement*> elements;
        for (const char* name : {"a", "b", "c"}) {
            elements.append(add(list, QStringLiteral("/c/%1.rdp").arg(QLatin1String(name))));
            model.Add(*elements.last(), QLatin1String(name));
        }
        const QPersistentModelIndex moved = model.index(row, 0);
        // A case moves exactly when its expected order differs from the starting one, and Move's
        // result is checked against that.
        const bool moves = order != QStringList{"a", "b", "c"};
        QCOMPARE(model.Move(row, delta), moves);
        QCOMPARE(captions(model), order);
        if (moves) {
            // The persistent index taken before the move follows the entry to its new row, and
            // RowOf agrees. For example, row 0 with delta 1 ends at row 1.
            QCOMPARE(moved.row(), row + delta);
            QCOMPARE(model.RowOf(*elements[row]), row + delta);
        }
    }
};

QTEST_GUILESS_MAIN(TestFavoritesModel)
#include "tst_favoritesmodel.moc"
