// The history list with 10,000 connections, all used on one of the last 365 days, in the real window: the
// rebuild that every status update runs when nothing changed, and the one after a session connected (its entry
// moves to today's group), each with the repaint of the visible rows, against the bare walk of the list.
#include "TBenchFixture.h"

#include "../tests/TestFiles.h"
#include "../tests/TestPrompt.h"
#include "core/TAppCore.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/favorites/THistoryPane.h"
#include "mainwindow/widgets/TNavBar.h"

#include "mainwindow/favorites/TQuickListView.h"
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    constexpr int kCount = 10000;
    QTemporaryDir dir;
    const QString startDir = dir.path() + u'/';
    const QStringList files = TBenchFixture::writeConnections(startDir + QStringLiteral("Connections"), kCount, 100);
    TestFiles::write(startDir + QStringLiteral("qvrd.ini"), TBenchFixture::historySection(files, 365));

    const TQVAppInfo info(startDir + QStringLiteral("velmora"));
    TestPrompt prompt;
    TFormMain window(info, prompt);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "the window did not come up\n");
        return 1;
    }
    window.Navigation().SetActiveGroup(1);
    TQuickListView& view = window.HistoryView();
    THistoryPane& pane = window.HistoryPane();
    TAppCore& core = window.Core();
    pane.RebuildHistory();
    QApplication::processEvents();
    if (core.HistoryList.rowCount() != kCount + 365) {
        std::fprintf(stderr, "history holds %d rows, not %d\n", core.HistoryList.rowCount(), kCount + 365);
        return 1;
    }
    // The user looks at an entry further down.
    view.setCurrentIndex(core.HistoryList.index(5000, 0));
    view.scrollTo(view.currentIndex(), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    const TQVRDElement* selected = core.HistoryList.ElementAt(view.currentIndex().row());

    volatile qint64 days = 0; // kept, so that the walk is not optimised away
    const double walk = TBenchFixture::medianMs(31, [&] {
        for (int i = 0; i < core.List->Count(); ++i)
            days = days + core.List->At(i)->LastUsed.date().toJulianDay();
    });
    const double unchanged = TBenchFixture::medianMs(31, [&] {
        pane.RebuildHistory();
        view.viewport()->repaint();
    });
    int next = 0;
    const double afterConnect = TBenchFixture::medianMs(31, [&] {
        // A connection from the middle of the list connects: it leaves its day for today's.
        core.List->At(100 + 97 * next++)->LastUsed = QDateTime::currentDateTime();
        pane.RebuildHistory();
        view.viewport()->repaint();
    });
    const bool kept = core.HistoryList.ElementAt(view.currentIndex().row()) == selected;
    std::printf("history of %d connections over 365 days, median of 31 runs:\n", kCount);
    std::printf("  walk of the list (floor)        %7.2f ms\n", walk);
    std::printf("  rebuild, nothing changed        %7.2f ms  (%.1fx the walk)\n", unchanged, unchanged / walk);
    std::printf("  rebuild after a \"Connected\"     %7.2f ms  (%.1fx the walk)\n", afterConnect, afterConnect / walk);
    std::printf("  the selected entry kept its selection: %s\n", kept ? "yes" : "no");
    window.close();
    return 0;
}
