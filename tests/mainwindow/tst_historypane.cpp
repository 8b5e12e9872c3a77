#include "TViewInput.h"
#include "TWindowFixture.h"
#include "core/THistoryModel.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TNavBar.h"
#include "persist/TIniFile.h"

#include "mainwindow/favorites/TQuickListView.h"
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
            texts.append(e ? e->Name() : QStringLiteral("#") + model.index(row, 0).data().toString());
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
        TQuickListView& view = window.HistoryView();
        QCOMPARE(rows(f), (QStringList{day(f, 1), "s00", day(f, 2), "s01"}));

        // Scrolled down to an entry the user clicked: it stays selected and the rows in sight stay in sight.
        view.scrollTo(f.Core().HistoryList.index(61, 0), QAbstractItemView::PositionAtTop);
        QVERIFY(view.verticalScrollBar()->value() > 0);
        const QModelIndex s30 = f.Core().HistoryList.index(61, 0);
        QCOMPARE(f.Core().HistoryList.ElementAt(61)->Name(), QStringLiteral("s30"));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(s30).center());
        QCOMPARE(window.Selection().GetSelectedElement(), f.Element("s30"));
        const QString topBefore = view.indexAt(QPoint(1, 1)).data().toString();

        connect(f, "s45");
        // The lists follow once the event loop has turned.
        QTRY_COMPARE(rows(f), (QStringList{day(f, 0), "s45", day(f, 1), "s00"}));
        QCOMPARE(f.Core().HistoryList.ElementAt(view.currentIndex().row())->Name(), QStringLiteral("s30"));
        QCOMPARE(view.indexAt(QPoint(1, 1)).data().toString(), topBefore);

        // A double click on an entry connects it.
        TViewInput::DoubleClick(view, f.Core().HistoryList.index(f.Core().HistoryList.RowOf(f.Element("s02")), 0));
        QTRY_COMPARE(f.Clients.last()->ConnectCalls, 1);
        QCOMPARE(window.Selection().GetSelectedElement()->Name(), QStringLiteral("s02"));
    }

    void removedEntriesStayAway_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::newRow("between two days") << "s01";
        // Its day's header goes too, and the current row with it.
        QTest::newRow("the last row") << "s02";
    }

    void removedEntriesStayAway()
    {
        QFETCH(QString, removed);
        TWindowFixture f;
        writeUsedServers(f, 3);
        QStringList kept{"s00", "s01", "s02"};
        kept.removeOne(removed);
        {
            TFormMain& window = f.Open();
            window.Navigation().SetActiveGroup(1);
            TQuickListView& view = window.HistoryView();
            auto* popup = window.findChild<QMenu*>("pomHistory");
            const THistoryModel& history = f.Core().HistoryList;
            TViewInput::RightClick(view, history.index(history.RowOf(f.Element(removed)), 0));
            QTRY_VERIFY(popup->isVisible());
            TViewInput::ClickItem(*popup, f.Action("acHistoryRemove"));
            const auto remaining = [&] {
                QStringList names;
                for (int row = 0; row < history.rowCount(); ++row) {
                    if (const TQVRDElement* e = history.ElementAt(row))
                        names.append(e->Name());
                }
                return names;
            };
            QCOMPARE(remaining(), kept);
            QCOMPARE(history.rowCount(), 4);
            // The tree stays with the server the user picked, though its row went.
            QCOMPARE(window.Selection().GetSelectedElement(), f.Element(removed));
            // Every status update rebuilds the list from the days: the entry does not come back.
            window.Selection().SelectServerNode(f.Element("s00"));
            window.Selection().SelectServerNode(f.Element(removed));
            QCoreApplication::processEvents(); // the lists follow the status once the event loop turns
            QCOMPARE(remaining(), kept);
            window.close();
        }
        const QStringList stored = TIniFile(f.StartDir() + "qvrd.ini").ReadSection("History");
        QCOMPARE(stored.size(), 2);
        QVERIFY(!stored.contains(f.Root() + removed + ".rdp"));
    }
};

QTEST_MAIN(TestHistoryPane)
#include "tst_historypane.moc"
