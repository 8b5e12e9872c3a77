#include "TViewInput.h"
#include "TWindowFixture.h"
#include "core/THistoryModel.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TNavBar.h"
#include "persist/TIniFile.h"

#include <QListView>
#include <QMenu>
#include <QScrollBar>

/// The history list beside the server tree: days, entries, and what connecting does to them.
class TestHistoryPane : public QObject
{
    Q_OBJECT

private:
    /// Servers s00 … s(n-1), each last used a day earlier than the one before, starting yesterday.
    static void writeUsedServers(TWindowFixture& f, int count)
    {
        QByteArray history = "[History]\r\n";
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(f.Write(name + ".rdp", "full address:s:" + name.toUtf8() + ".example\r\n"));
            history += (f.Root() + name + ".rdp=").toUtf8() +
                       QDate::currentDate().addDays(-1 - i).toString(Qt::ISODate).toLatin1() + "\r\n";
        }
        QVERIFY(TestFiles::write(f.StartDir() + "qvrd.ini", history));
    }
    static QStringList rows(TWindowFixture& f, int from = 0, int count = 4)
    {
        QStringList texts;
        const THistoryModel& model = f.Core().HistoryList;
        for (int row = from; row < std::min(model.rowCount(), from + count); ++row) {
            const TQVRDElement* e = model.ElementAt(row);
            texts.append(e ? e->Name() : QStringLiteral("#") + model.index(row).data().toString());
        }
        return texts;
    }
    static QString day(const TWindowFixture& f, int daysAgo)
    {
        return QStringLiteral("#") + f.Core().Dates.formatShortDate(QDate::currentDate().addDays(-daysAgo));
    }
    static TFakeRdpClient* connect(TWindowFixture& f, const QString& name)
    {
        f.Window().Selection().SelectServerNode(f.Element(name));
        f.Trigger("acServerConnect");
        TFakeRdpClient* client = f.Clients.last();
        client->Emit(TClientEvent::Connected);
        return client;
    }

private Q_SLOTS:
    void connectingMovesTheEntryAndKeepsTheView()
    {
        TWindowFixture f;
        writeUsedServers(f, 60);
        TFormMain& window = f.Open();
        window.Navigation().SetActiveGroup(1);
        QListView& view = window.HistoryView();
        QCOMPARE(rows(f), (QStringList{day(f, 1), "s00", day(f, 2), "s01"}));

        // Scrolled down to an entry the user clicked: it stays selected and the rows in sight stay in sight.
        view.scrollTo(f.Core().HistoryList.index(61), QAbstractItemView::PositionAtTop);
        QVERIFY(view.verticalScrollBar()->value() > 0);
        const QModelIndex s30 = f.Core().HistoryList.index(61);
        QCOMPARE(f.Core().HistoryList.ElementAt(61)->Name(), QStringLiteral("s30"));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(s30).center());
        QCOMPARE(window.Selection().GetSelectedElement(), f.Element("s30"));
        const QString topBefore = view.indexAt(QPoint(1, 1)).data().toString();

        connect(f, "s45");
        QCOMPARE(rows(f), (QStringList{day(f, 0), "s45", day(f, 1), "s00"}));
        QCOMPARE(f.Core().HistoryList.ElementAt(view.currentIndex().row())->Name(), QStringLiteral("s30"));
        QCOMPARE(view.indexAt(QPoint(1, 1)).data().toString(), topBefore);

        // A double click on an entry connects it.
        TViewInput::DoubleClick(view, f.Core().HistoryList.index(f.Core().HistoryList.RowOf(f.Element("s02"))));
        QTRY_COMPARE(f.Clients.last()->ConnectCalls, 1);
        QCOMPARE(window.Selection().GetSelectedElement()->Name(), QStringLiteral("s02"));
    }

    void removedEntriesStayAway()
    {
        TWindowFixture f;
        writeUsedServers(f, 3);
        {
            TFormMain& window = f.Open();
            window.Navigation().SetActiveGroup(1);
            QListView& view = window.HistoryView();
            auto* popup = window.findChild<QMenu*>("pomHistory");
            TViewInput::RightClick(view, f.Core().HistoryList.index(3));
            QTRY_VERIFY(popup->isVisible());
            TViewInput::ClickItem(*popup, f.Action("acHistoryRemove"));
            QCOMPARE(rows(f, 0, 10), (QStringList{day(f, 1), "s00", day(f, 3), "s02"}));
            // Every status update rebuilds the list from the days: the entry does not come back.
            window.Selection().SelectServerNode(f.Element("s00"));
            window.Selection().SelectServerNode(f.Element("s01"));
            QCOMPARE(rows(f, 0, 10), (QStringList{day(f, 1), "s00", day(f, 3), "s02"}));
            window.close();
        }
        const QStringList stored = TIniFile(f.StartDir() + "qvrd.ini").ReadSection("History");
        QCOMPARE(stored, (QStringList{f.Root() + "s02.rdp", f.Root() + "s00.rdp"}));
    }
};

QTEST_MAIN(TestHistoryPane)
#include "tst_historypane.moc"
