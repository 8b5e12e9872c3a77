#include "TWindowFixture.h"
#include "mainwindow/favorites/TRecentPane.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TRibbon.h"
#include "persist/TIniFile.h"

#include <QMenu>
#include <QSignalSpy>

/// The application menu's pane of recently edited connections.
class TestRecentPane : public QObject
{
    Q_OBJECT

private:
    /// Opens the application menu and clicks the entry, as a hand does.
    static void clickInApplicationMenu(TFormMain& window, QAction* entry)
    {
        QMenu* menu = window.Ribbon().ApplicationMenu();
        menu->popup(window.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QTRY_VERIFY(!menu->isVisible());
    }

private Q_SLOTS:
    void storedEntriesShowAndConnect()
    {
        TWindowFixture f;
        QVERIFY(f.Write("Prod/web.rdp", "full address:s:web\r\n"));
        QVERIFY(f.Write("db.rdp", "full address:s:db\r\n"));
        QVERIFY(TestFiles::write(f.StartDir() + "qvrd.ini", ("[LAST EDIT RDP FILES]\r\nweb=" + f.Root() +
                                                             "Prod/web.rdp\r\ngone=" + f.Root() + "gone.rdp\r\n")
                                                                .toUtf8()));
        TFormMain& window = f.Open();
        QAction* toggle = f.Action("acServerConnectToggle");
        toggle->setEnabled(true);
        QSignalSpy toggles(toggle, &QAction::triggered);

        // Shown as stored after the first activation: header, then the entries in their order.
        const QList<QAction*> recent = window.Ribbon().RecentActions();
        QCOMPARE(recent.size(), 4);
        QCOMPARE(recent[2]->text(), QStringLiteral("web"));
        QCOMPARE(recent[3]->text(), QStringLiteral("gone"));
        clickInApplicationMenu(window, recent[2]);
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("web"));
        QCOMPARE(toggles.size(), 1);
        // An entry whose connection is not loaded does nothing.
        window.ServerTree().SelectAbsolute(0);
        clickInApplicationMenu(window, recent[3]);
        QCOMPARE(toggles.size(), 1);

        // An edit puts its connection on top; only loaded connections are kept at close.
        window.Recent().PutRecentEdit(*f.Element("db"));
        QCOMPARE(window.Ribbon().RecentActions()[2]->text(), QStringLiteral("db"));
        window.close();
        const TIniFile settings(f.StartDir() + "qvrd.ini");
        QCOMPARE(settings.ReadSection("LAST EDIT RDP FILES"), (QStringList{"db", "web"}));
    }
};

QTEST_MAIN(TestRecentPane)
#include "tst_recentpane.moc"
