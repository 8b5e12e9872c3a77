/*
 * Checks the navigation bar's two styles: a pane shows only its active group and falls back to a
 * visible group when the active one is hidden, while stacked groups expand and collapse
 * independently.
 */
#include "mainwindow/widgets/TNavBar.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestNavBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paneShowsOneGroup()
    {
        TNavBar bar(TNavBar::Style::Pane);
        auto* server = new QLabel("server");
        auto* history = new QLabel("history");
        auto* tags = new QLabel("tags");
        bar.AddGroup("RDP Server", server);
        bar.AddGroup("History", history);
        const int tagGroup = bar.AddGroup("Tags", tags);
        // AddGroup returns the group's index, which is used here to hide the tags group.
        bar.SetGroupVisible(tagGroup, false);
        bar.resize(200, 400);
        bar.show();
        // With the third group hidden before showing, group 0 is active and only its widget is
        // visible.
        QCOMPARE(bar.ActiveGroup(), 0);
        QVERIFY(server->isVisible() && !history->isVisible() && !tags->isVisible());
        QSignalSpy changed(&bar, &TNavBar::activeGroupChanged);
        bar.SetActiveGroup(1);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!server->isVisible() && history->isVisible());
        QVERIFY(!bar.IsGroupVisible(tagGroup));
        // Hiding the active group moves the activation back to group 0.
        bar.SetGroupVisible(1, false);
        QCOMPARE(bar.ActiveGroup(), 0);
        QVERIFY(server->isVisible());
    }

    void stackedGroupsOpenOnTheirOwn()
    {
        TNavBar bar(TNavBar::Style::Stacked);
        auto* favorites = new QLabel("favorites");
        auto* server = new QLabel("server");
        bar.AddGroup("Favorites", favorites);
        bar.AddGroup("Server", server);
        bar.show();
        QVERIFY(bar.IsExpanded(0) && bar.IsExpanded(1));
        QSignalSpy changed(&bar, &TNavBar::expandedChanged);
        bar.SetExpanded(0, false);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!favorites->isVisible() && server->isVisible());
        // Collapsing a group that is already collapsed emits no second expandedChanged.
        bar.SetExpanded(0, false);
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_MAIN(TestNavBar)
#include "tst_navbar.moc"
