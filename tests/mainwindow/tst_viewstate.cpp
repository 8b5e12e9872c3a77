/*
 * Tests the main window's look and layout, each through a fresh TWindowFixture whose window is
 * closed at the end. Colour scheme commands recolour labels in the settings panel and the
 * overview, and the chosen scheme is written to qvrd.ini on close. Working-size commands resize
 * the session pages, and Mini View toggles the ribbon's headers and groups. Minimising goes to the
 * tray only when the option is on and a tray is available, and Show restores the maximised state
 * and splitter sizes. Adjust Client Area resizes the window to fit the session's desktop, and a
 * stored position far off screen is brought back onto the primary screen.
 */
#include "TViewInput.h"
#include "TWindowFixture.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/sessions/TSessionPages.h"
#include "mainwindow/widgets/TRibbon.h"
#include "mainwindow/widgets/TTrayIcon.h"
#include "session/TElementSession.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

/// Colour schemes, working sizes and what the window keeps of its look.
class TestViewState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourSchemeCommands()
    {
        TWindowFixture f;
        // The window is opened without the activation that ShowActive performs later; that
        // activation is what restores the stored scheme.
        TFormMain& window = f.Open(false);
        const QLabel& name = window.SettingsPanel().LabelName();
        const QLabel& lookFor = window.Overview().LookForLabel();
        window.findChild<QAction*>("blbBlack")->trigger();
        QCOMPARE(window.Ribbon().ColorScheme(), QStringLiteral("Black"));
        // Black switches the name label's text to white.
        QCOMPARE(name.palette().color(QPalette::WindowText), QColor(Qt::white));
        // White on the scheme's dark strip, not on the window's light background.
        QVERIFY(name.parentWidget()->autoFillBackground());
        // The label's parent fills its own background with the scheme's colour, so the white text
        // never sits on the window's default background.
        QCOMPARE(name.parentWidget()->palette().color(QPalette::Window), window.Ribbon().SchemeBackground());
        QCOMPARE(lookFor.palette().color(QPalette::WindowText), QColor(Qt::white));
        window.findChild<QAction*>("blbSilver")->trigger();
        // Silver sets a different fixed text colour, so each scheme change recomputes the palette
        // rather than keeping Black's white.
        QCOMPARE(name.palette().color(QPalette::WindowText), QColor(21, 66, 139));
        window.findChild<QAction*>("blbBlack")->trigger();
        // Switching schemes leaves the server popup's entries in place: its last entry is still
        // Full collapse.
        QCOMPARE(window.findChild<QMenu*>("pomServer")->actions().last()->text(), QStringLiteral("Full collapse"));
        f.ShowActive();
        // The first activation brought back the stored (default) scheme; the user picks Black again.
        window.findChild<QAction*>("blbBlack")->trigger();
        window.close();
        // Closing writes the scheme chosen after activation to the MAIN section, so reading the
        // file afterwards proves it persisted.
        QCOMPARE(TIniFile(f.StartDir() + "qvrd.ini").ReadString("MAIN", "ColorSchemeName", {}),
                 QStringLiteral("Black"));
    }

    // Each row pairs a ribbon command's object name with the page size it must produce.
    void workingSizes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QSize>("size");
        QTest::newRow("800 x 600") << "ac600_800" << QSize(800, 600);
        QTest::newRow("1280 x 1024") << "ac1024_1280" << QSize(1280, 1024);
    }

    void workingSizes()
    {
        TWindowFixture f;
        QFETCH(QString, command);
        QFETCH(QSize, size);
        TFormMain& window = f.Open();
        window.Ribbon().SetTabGroupsVisible(true); // a first start shows the tab headers only
        // The ribbon button is looked up by the command name, which is why the groups holding it
        // are made visible first.
        QTest::mouseClick(f.RibbonButton(qPrintable(command)), Qt::LeftButton);
        // QTRY_COMPARE is used because the resize can land after later events. The size compared
        // is that of the session pages, not the window.
        QTRY_COMPARE(window.Pages().size(), size);
        window.close();
    }

    void schemesAndMiniViewByClicks()
    {
        TWindowFixture f;
        TFormMain& window = f.Open();
        TRibbon& ribbon = window.Ribbon();
        ribbon.SetTabGroupsVisible(true);
        const QLabel& name = window.SettingsPanel().LabelName();
        QTest::mouseClick(f.RibbonButton("blbBlack"), Qt::LeftButton);
        QCOMPARE(name.palette().color(QPalette::WindowText), QColor(Qt::white));
        QTest::mouseClick(f.RibbonButton("blbSilver"), Qt::LeftButton);
        QCOMPARE(name.palette().color(QPalette::WindowText), QColor(21, 66, 139));

        // "Mini View" twice brings the headers back, and the groups with them, though they had been hidden.
        QToolButton* groups = f.RibbonButton("acShowTabGroups");
        // Clicks once if needed so the toggle starts checked; the next click then always hides the
        // groups, whatever state the window started in.
        if (!f.Action("acShowTabGroups")->isChecked())
            QTest::mouseClick(groups, Qt::LeftButton);
        QTest::mouseClick(groups, Qt::LeftButton);
        QVERIFY(!ribbon.TabGroupsVisible());
        QToolButton* mini = nullptr;
        // Several tool buttons can carry acMiniView; the loop keeps the last visible one, which is
        // the one a user could click.
        for (QToolButton* button : ribbon.findChildren<QToolButton*>()) {
            if (button->defaultAction() == f.Action("acMiniView") && button->isVisible())
                mini = button;
        }
        QVERIFY(mini);
        QTest::mouseClick(mini, Qt::LeftButton);
        QVERIFY(!ribbon.TabHeadersVisible());
        QVERIFY(!ribbon.TabGroupsVisible());
        QTest::mouseClick(mini, Qt::LeftButton);
        QVERIFY(ribbon.TabHeadersVisible());
        QVERIFY(ribbon.TabGroupsVisible());
        window.close();
    }

    // Only the row with both the option and a tray available expects the window to leave the
    // taskbar.
    void minimiseToTheTray_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("trayAvailable");
        QTest::newRow("to the tray") << true << true;
        QTest::newRow("option off: the taskbar keeps it") << false << true;
        QTest::newRow("no notification area: the taskbar keeps it") << true << false;
    }

    void minimiseToTheTray()
    {
        QFETCH(bool, option);
        QFETCH(bool, trayAvailable);
        const bool toTray = option && trayAvailable;
        TWindowFixture f;
        TFormMain& window = f.Open();
        f.Core().Options.MinimizeToTray = option;
        // The probe is replaced so this row, not the platform, decides whether a notification area
        // exists.
        window.findChild<TTrayIcon*>()->AvailabilityProbe = [trayAvailable] { return trayAvailable; };
        auto* splitter = window.findChild<QSplitter*>();
        // Sets the first pane to 220 and gives the difference to the second pane, keeping the
        // total. For example {300, 500, 230} becomes {220, 580, 230}.
        splitter->setSizes({220, splitter->sizes()[1] + splitter->sizes()[0] - 220, splitter->sizes()[2]});
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        // The minimised flag is added to the current state, so the maximised flag stays set for
        // the later restore.
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        if (!toTray) {
            // Going to the tray would be queued: once the queue is empty, nothing is to have happened.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY(window.isVisible());
            QVERIFY(window.isMinimized());
            window.close();
            return;
        }
        QTRY_VERIFY(!window.isVisible());
        // A layout changed while the window is hidden is not what comes back: after Show the first
        // pane is 220 again.
        splitter->setSizes({100, 500, 230});
        // The tray's "Show" brings it back as it was.
        window.findChild<TTrayIcon*>()->ShowAction()->trigger();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isMaximized());
        QCOMPARE(splitter->sizes()[0], 220);
        window.close();
    }

    void adjustClientArea_data()
    {
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<bool>("adjusts");
        QTest::newRow("desktop 1024 x 768") << QByteArray("desktopwidth:i:1024\r\ndesktopheight:i:768\r\n") << true;
        QTest::newRow("desktop 640 x 480") << QByteArray("desktopwidth:i:640\r\ndesktopheight:i:480\r\n") << true;
        // An empty array adds no desktop lines to the file, so the desktop size is taken from the
        // tab.
        QTest::newRow("desktop of the tab's size") << QByteArray() << true;
        // No size and none taken from the tab: the client picks one, there is nothing to adjust to.
        QTest::newRow("no desktop size") << QByteArray("autoexpand:i:0\r\n") << false;
    }

    void adjustClientArea()
    {
        QFETCH(QByteArray, size);
        QFETCH(bool, adjusts);
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n" + size));
        QVERIFY(f.Write("db.rdp", "full address:s:db\r\n" + size));
        TFormMain& window = f.Open();
        TServerTreeView& tree = window.ServerTree();
        auto* popup = window.findChild<QMenu*>("pomServer");
        const QSize before = window.size();

        // Without a session, or without a server, nothing changes.
        for (const QModelIndex& node : {f.Node("/db"), QModelIndex()}) {
            TViewInput::RightClick(tree, node);
            QTRY_VERIFY(popup->isVisible());
            TViewInput::ChooseItem(*popup, f.Action("acAjustClientArea"));
            QCOMPARE(window.size(), before);
        }

        window.Selection().SelectServerNode(f.Element("web"));
        QTest::keyClick(&tree, Qt::Key_Return);
        QTRY_VERIFY(TSessionPages::ExistingSession(*f.Element("web")));
        const TFrameRDP* frame = TSessionPages::ExistingSession(*f.Element("web"))->FrameRDP();
        QVERIFY(frame);
        QTRY_VERIFY(frame->isVisible());
        const TRDPFile& record = f.Element("web")->RdpFile();
        // The window grows by whatever the frame lacks of the desktop size, plus fixed margins of
        // 10 and 35. With a window of 1000 x 800, a frame of 900 x 700 and a desktop of 1024 x
        // 768, the result is 1000 - (900 - 1024) + 10 = 1134 by 800 - (700 - 768) + 35 = 903.
        const QSize expected = adjusts ? QSize(before.width() - (frame->width() - record.DesktopWidth) + 10,
                                               before.height() - (frame->height() - record.DesktopHeight) + 35)
                                       : before;
        TViewInput::RightClick(tree, f.Node("/web"));
        QTRY_VERIFY(popup->isVisible());
        TViewInput::ChooseItem(*popup, f.Action("acAjustClientArea"));
        QTRY_COMPARE(window.size(), expected);
        window.close();
    }

    void storedPositionOnAScreenThatIsGone()
    {
        TWindowFixture f;
        // The stored coordinates put the window far outside any screen.
        QVERIFY(TestFiles::write(f.StartDir() + "qvrd.ini",
                                 "[MAIN]\r\nLEFT=-6000\r\nTOP=-4000\r\nWidth=900\r\nHEIGHT=700\r\n"));
        TFormMain& window = f.Open();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Its top left corner, where the title bar begins, is on the screen.
        QVERIFY2(available.contains(window.geometry().topLeft()),
                 qPrintable(QStringLiteral("%1,%2").arg(window.x()).arg(window.y())));
        window.close();
    }
};

QTEST_MAIN(TestViewState)
#include "tst_viewstate.moc"
