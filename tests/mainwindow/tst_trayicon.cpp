/*
 * Checks that TTrayIcon works where there is no notification area: showing it, setting its hint
 * and raising a balloon all go through without failing. Its menu starts with three fixed entries,
 * Show, Close and a separator. Session entries are added after them and report the chosen action
 * through sessionChosen. The close entry emits closeRequested.
 */
#include "mainwindow/widgets/TTrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

class TestTrayIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuAndSessionsWithoutANotificationArea()
    {
        TTrayIcon tray(QIcon{});
        QVERIFY(!tray.IsAvailable()); // offscreen: no notification area, and nothing breaks
        tray.SetVisible(true);
        tray.SetHint("Velmora (1 active connection)");
        QCOMPARE(tray.Hint(), QStringLiteral("Velmora (1 active connection)"));
        tray.ShowBalloon("Velmora Connection Manager", "web: Connected", TBalloonKind::Information, 10);

        const QList<QAction*> fixed = tray.Menu()->actions();
        QCOMPARE(fixed.size(), 3);
        QCOMPARE(fixed[0]->text(), QStringLiteral("Show"));
        QCOMPARE(fixed[1]->text(), QStringLiteral("Close"));
        QVERIFY(fixed[2]->isSeparator());

        QSignalSpy chosen(&tray, &TTrayIcon::sessionChosen);
        QSignalSpy close(&tray, &TTrayIcon::closeRequested);
        QAction* web = tray.AddSession("web", QIcon{});
        QAction* db = tray.AddSession("R&D db", QIcon{});
        // A "&" in a name is no shortcut mark: the menu shows it, and the name comes back whole.
        QCOMPARE(db->iconText(), QStringLiteral("R&D db"));
        QCOMPARE(db->data().toString(), QStringLiteral("R&D db"));
        web->trigger();
        QCOMPARE(chosen.size(), 1);
        // The signal's first argument is the triggered QAction itself, so a receiver can tell
        // sessions apart by pointer.
        QCOMPARE(chosen[0][0].value<QAction*>(), web);
        tray.RemoveSession(web);
        // Removing web leaves the three fixed entries plus db, with db still at the end.
        QCOMPARE(tray.Menu()->actions().size(), 4);
        QCOMPARE(tray.Menu()->actions().last(), db);
        tray.CloseAction()->trigger();
        QCOMPARE(close.size(), 1);
    }
};

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
