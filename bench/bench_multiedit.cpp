// The multi-server edit of 1,000 and of 10,000 connections through the real window and its dialog: the time
// from OK to "Multiple Servers changed!" and the longest event-loop stall meanwhile, against the bare cost of
// writing the same files with the atomic writer on one thread in the same run.
#include "TBenchFixture.h"

#include "../tests/TestPrompt.h"
#include "core/TAppCore.h"
#include "core/TBatchSave.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/editor/TFormServerAdd.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/editor/TSettingsPanelCommands.h"
#include "mainwindow/favorites/TRecentPane.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "support/TAtomicFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {
struct Figures
{
    /// The floor before and after the window's run: the disk's speed drifts on a shared machine.
    double floorBeforeMs = 0;
    double floorAfterMs = 0;
    double FloorMs() const { return (floorBeforeMs + floorAfterMs) / 2; }
    double totalMs = 0;
    qint64 worstStallMs = 0;
    /// Until the last file was written and taken in, before the steps that follow once.
    qint64 worstWritingStallMs = 0;
    /// One rebuild of the recent pane, which then lists every server: the largest of those steps.
    double recentPaneMs = 0;
    bool done = false;
};

/// Writes the files' own bytes back with the atomic writer, one after the other: the floor of any save.
double atomicFloorMs(const QStringList& paths)
{
    QList<QByteArray> contents;
    for (const QString& path : paths) {
        QFile file(path);
        contents.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (!TAtomicFile::write(paths[i], contents[i]))
            qFatal("cannot write %s", qPrintable(paths[i]));
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

Figures measure(int count)
{
    QTemporaryDir dir;
    const QString startDir = dir.path() + u'/';
    const QStringList paths =
        TBenchFixture::writeConnections(startDir + QStringLiteral("Connections"), count, std::max(1, count / 10));
    Figures figures;
    figures.floorBeforeMs = atomicFloorMs(paths);

    const TQVAppInfo info(startDir + QStringLiteral("velmora"));
    TestPrompt prompt;
    TFormMain form(info, prompt);
    form.show();
    form.activateWindow();
    QElapsedTimer wait;
    wait.start();
    while (!form.isActiveWindow() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    TFrameOverview& overview = form.Overview();
    overview.FillOverview();
    overview.List().selectAll();
    if (overview.SelectedElements().size() != count)
        qFatal("%lld rows selected of %d", qlonglong(overview.SelectedElements().size()), count);

    // A timer that should tick every 5 ms measures how long the event loop is held up at once.
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        figures.worstStallMs = std::max(figures.worstStallMs, now - last);
        last = now;
    });
    QObject::connect(&form.Editing().BatchSave(), &TBatchSave::finished,
                     [&] { figures.worstWritingStallMs = std::max(figures.worstStallMs, clock.elapsed() - last); });
    TFormServerAdd& dialog = form.ServerDialog();
    QTimer::singleShot(0, &dialog, [&] {
        dialog.Editor().EditUsername->setText(QStringLiteral("eve"));
        dialog.Editor().CheckBoxCompression->setChecked(true);
        clock.start();
        probe.start();
        dialog.accept();
    });
    form.Actions().mitOverviewEditServer->trigger();
    figures.totalMs = double(clock.nsecsElapsed()) / 1e6;
    figures.worstStallMs = std::max(figures.worstStallMs, clock.elapsed() - last);
    probe.stop();
    figures.done = prompt.messages == QStringList{QStringLiteral("Multiple Servers changed!")};
    figures.recentPaneMs = TBenchFixture::medianMs(3, [&] { form.Recent().RebuildRecentPane(); });
    form.close();
    figures.floorAfterMs = atomicFloorMs(paths);
    return figures;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    for (const int count : {1000, 10000}) {
        const Figures f = measure(count);
        if (!f.done)
            qFatal("the multi edit of %d servers did not end with its message", count);
        std::printf("multi edit of %5d servers: %.0f ms from OK to the message, %.2f x the bare atomic writes "
                    "(%.0f ms; %.0f before, %.0f after)\n",
                    count, f.totalMs, f.totalMs / f.FloorMs(), f.FloorMs(), f.floorBeforeMs, f.floorAfterMs);
        std::printf("    longest event-loop stall %lld ms; while the files were written %lld ms; one rebuild of the "
                    "recent pane alone %.0f ms\n",
                    f.worstStallMs, f.worstWritingStallMs, f.recentPaneMs);
    }
    return 0;
}
