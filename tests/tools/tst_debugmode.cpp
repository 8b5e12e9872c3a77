#include "../mainwindow/TWindowFixture.h"
#include "core/THistoryModel.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/favorites/TQuickListView.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/sessions/TSessionCommands.h"
#include "tools/diagnostics/TFormDebug.h"

#include <QPlainTextEdit>
#include <QPushButton>

/// The debug mode, switched with Ctrl+Shift+D in the main window.
class TestDebugMode : public QObject
{
    Q_OBJECT

private:
    /// What the debug mode shows, in one line: window, raw page, headers, file column widths, tracing.
    static QString shown(TFormMain& window)
    {
        TQuickListView& favorites = window.FavoritesList();
        TQuickListView& history = window.HistoryView();
        return QStringLiteral("window %1, page %2, headers %3/%4, paths %5/%6, trace %7")
            .arg(window.DebugWindow().isVisible())
            .arg(window.SettingsPanel().Editor().RecordPageVisible())
            .arg(!favorites.isHeaderHidden())
            .arg(!history.isHeaderHidden())
            .arg(favorites.PathColumnWidth())
            .arg(history.PathColumnWidth())
            .arg(window.Sessions().Tracing);
    }
    static void pressShortcut(TFormMain& window)
    {
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    }

private Q_SLOTS:
    void shortcutSwitchesEverythingBack()
    {
        TWindowFixture f;
        TFormMain& window = f.Open();
        const QString off = QStringLiteral("window 0, page 0, headers 0/0, paths 0/0, trace 0");
        QCOMPARE(shown(window), off);
        pressShortcut(window);
        QCOMPARE(shown(window), QStringLiteral("window 1, page 1, headers 1/1, paths 50/50, trace 1"));
        QVERIFY(window.DebugWindow().Memo().toPlainText().startsWith("nbmain.Height: "));
        QCOMPARE(window.DebugWindow().Memo().toPlainText().count(u'\n'), 4);
        pressShortcut(window);
        QCOMPARE(shown(window), off);

        // Closed on its own, the window takes the tracing with it; the next press inverts what it finds.
        pressShortcut(window);
        window.DebugWindow().close();
        QCOMPARE(shown(window), QStringLiteral("window 0, page 1, headers 1/1, paths 50/50, trace 0"));
        pressShortcut(window);
        QCOMPARE(shown(window), QStringLiteral("window 1, page 0, headers 0/0, paths 50/50, trace 1"));
        window.close();
    }

    void buttonsAndTraces()
    {
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        window.move(100, 40);
        QTRY_COMPARE(window.pos(), QPoint(100, 40));
        pressShortcut(window);
        TFormDebug& debug = window.DebugWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&debug));

        QTest::mouseClick(&debug.ReadButton(), Qt::LeftButton);
        QCOMPARE(debug.Memo().toPlainText(), QStringLiteral("Top:40\nLeft:100"));

        // A header and an entry of its own in the history, until the list is filled again.
        THistoryModel& history = f.Core().HistoryList;
        const int rows = history.rowCount();
        QTest::mouseClick(&debug.TestHistoryGroupButton(), Qt::LeftButton);
        QCOMPARE(history.rowCount(), rows + 2);
        QCOMPARE(history.index(rows, 0).data().toString(), QStringLiteral("MYHEADER"));
        QVERIFY(history.index(rows, 0).data(THistoryModel::HeaderRole).toBool());
        QCOMPARE(history.index(rows + 1, 0).data().toString(), QStringLiteral("TEST"));
        QTest::mouseClick(&debug.FillHistoryButton(), Qt::LeftButton);
        QCOMPARE(history.rowCount(), rows);

        // The connect commands report where they pass, in plain boxes (the command is disabled without a server:
        // only its handler can be reached).
        window.ServerTree().setCurrentIndex({});
        window.Sessions().acServerConnectExecute();
        QVERIFY(f.Prompt.messages.contains(QStringLiteral("acServerConnectExecute 0001")));
        window.close();
    }
};

QTEST_MAIN(TestDebugMode)
#include "tst_debugmode.moc"
