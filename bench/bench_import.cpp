// The import wizard with a document of 10,000 connections: the time from Next on the file page until the
// entry list is filled, and from Import until the files are written, with the longest event-loop stall in
// each, against the bare costs measured in the same run before and after (one pass of an XML reader over the
// document; the same files written one after the other on one thread).
#include "../tests/TestPrompt.h"
#include "core/TFolderFiles.h"
#include "core/TRDPFile.h"
#include "core/import/TImportFormat.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/servers/TTreeRefresh.h"
#include "support/TQVAppInfo.h"
#include "tools/import/TFormImport.h"
#include "tools/import/TImportEntryModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <cstdio>

namespace {
// Each category receives count / categories connections, and any remainder is dropped: 105 over 10
// categories writes 100. Because n = c * perCategory + i, every connection has a distinct number
// from 0 to the written total minus one.
QByteArray document(int count, int categories)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RoyalTS><Categories>\n";
    // With the benchmark's 10,000 and 100, each category holds 100 connections.
    const int perCategory = count / categories;
    for (int c = 0; c < categories; ++c) {
        xml += "<Category><CategoryName>Site " + QByteArray::number(c) + "</CategoryName><Connections>\n";
        for (int i = 0; i < perCategory; ++i) {
            const QByteArray n = QByteArray::number(c * perCategory + i);
            xml += "<Connection><ConnectionName>srv" + n + "</ConnectionName><Host>srv" + n +
                   ".example.test</Host><Description>server " + n +
                   "</Description><User>admin</User><Domain>EXAMPLE</Domain><RdpPort>3389</RdpPort>"
                   "<SmartSize>True</SmartSize><BitmapCaching>True</BitmapCaching><RedirectDisks>False</RedirectDisks>"
                   "<RedirectPrinters>False</RedirectPrinters><RedirectPorts>False</RedirectPorts>"
                   "<RedirectSmartCard>False</RedirectSmartCard><ConnectToConsole>False</ConnectToConsole>"
                   "</Connection>\n";
        }
        xml += "</Connections></Category>\n";
    }
    return xml + "</Categories></RoyalTS>\n";
}

// Counting start elements gives the loop an observable result and checks that the document parsed.
// Any reader error, or no elements at all, stops the program.
double xmlFloorMs(const QByteArray& bytes)
{
    QElapsedTimer clock;
    clock.start();
    QXmlStreamReader xml(bytes);
    qint64 elements = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            ++elements;
    }
    if (xml.hasError() || elements == 0)
        qFatal("the document does not read");
    return double(clock.nsecsElapsed()) / 1e6;
}

// The document is parsed before the clock starts, so only the writes are timed. `count` must be at
// least 100, since count / 100 is a divisor. Read.Entries must hold at least `count` entries, each
// with a folder.
double writeFloorMs(const QString& path, int count)
{
    QTemporaryDir dir;
    const TImportDocument read = TImportFormat::Read(TImportFormat::Kind::RoyalTS, path);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        const TImportEntry& entry = read.Entries[i];
        const QString folder = dir.path() + u'/' + entry.Folders.first();
        // With 10,000 entries a mkpath runs every 100th entry. This matches the 100 connections
        // per category that document writes, assuming the entries keep document order.
        if (i % (count / 100) == 0)
            QDir().mkpath(folder);
        // A default record is written each time, so every file has the same content and only the
        // names differ.
        TRDPFile record;
        if (!TFolderFiles::WriteNew(folder + u'/' + entry.Name + QStringLiteral(".rdp"), record.ToBytes()))
            qFatal("cannot write");
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

/// A timer that should tick every 5 ms tells how long the event loop was held at once.
struct TStallProbe
{
    // The longest gap between ticks is the longest stretch the event loop was kept from running
    // timers. For example, ticks at 5, 10 and 260 ms give a worst gap of 250.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer timer;
    TStallProbe()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { note(); });
    }
    void note()
    {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
    }
    void Start()
    {
        worst = 0;
        // The clock restarts and `last` returns to 0 on each Start, so the first gap counts from
        // Start and figures from a previous run do not carry over.
        clock.start();
        last = 0;
        timer.start();
    }
    qint64 Stop()
    {
        // A final note counts the gap between the last tick and Stop, which would otherwise be
        // lost.
        note();
        timer.stop();
        return worst;
    }
};

/// Runs the event loop until `done` holds; false after a minute.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    // Events run in 5 ms slices. The last done() is evaluated again, so a condition that turned
    // true as the limit passed still counts as success.
    while (!done() && limit.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    constexpr int kCount = 10000;
    QTemporaryDir dir;
    const QString startDir = dir.path() + u'/';
    const QString path = startDir + QStringLiteral("catalogue.rts");
    const QByteArray bytes = document(kCount, 100);
    QFile file(path);
    // A short write counts as a failure, just like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the document");
    file.close();
    // The target folder passed to Prepare must exist before the import writes into it.
    QDir().mkpath(startDir + QStringLiteral("Connections"));

    // The floors before and after the window's run: the disk's speed drifts on a shared machine.
    const double readFloorBefore = xmlFloorMs(bytes);
    const double writeFloorBefore = writeFloorMs(path, kCount);

    const TQVAppInfo info(startDir + QStringLiteral("velmora"));
    TestPrompt prompt;
    TFormMain form(info, prompt);
    form.show();
    auto* dialog = form.findChild<TFormImport*>();
    dialog->Prepare(startDir + QStringLiteral("Connections"), {});
    dialog->show();
    // This click only advances the wizard. The timed click comes after the file name is filled in.
    dialog->NextButton().click();
    dialog->FileNameField().setText(path);

    TStallProbe probe;
    probe.Start();
    QElapsedTimer clock;
    clock.start();
    // The fill counts as finished only when the dialog is no longer busy and every entry is
    // listed.
    dialog->NextButton().click();
    if (!waitFor([&] { return !dialog->Busy() && dialog->Entries().rowCount() == kCount; }))
        qFatal("the list did not fill: %d rows", dialog->Entries().rowCount());
    // The filled list is painted once before the figure is taken.
    QCoreApplication::processEvents();
    const double fillMs = double(clock.nsecsElapsed()) / 1e6;
    // The probe stops after the paint, so a stall during that paint is included.
    const qint64 fillStall = probe.Stop();

    probe.Start();
    clock.start();
    dialog->NextButton().click();
    // Waits for the wizard to report page 5. On failure, the prompt's messages are printed.
    if (!waitFor([&] { return dialog->CurrentPage() == 5; }))
        qFatal("the import did not end: %s", qPrintable(prompt.messages.join(u' ')));
    const double importMs = double(clock.nsecsElapsed()) / 1e6;
    const qint64 importStall = probe.Stop();

    probe.Start();
    clock.start();
    // The signal is connected before the click and the refresh, so an early `refreshed` cannot be
    // missed. The timed span covers both the final Next and the refresh command.
    bool refreshed = false;
    QObject::connect(&form.Refresh(), &TTreeRefresh::refreshed, [&refreshed] { refreshed = true; });
    dialog->NextButton().click();
    form.Refresh().acRefreshExecute();
    if (!waitFor([&] { return refreshed; }))
        qFatal("the tree was not read again");
    const double rereadMs = double(clock.nsecsElapsed()) / 1e6;
    const qint64 rereadStall = probe.Stop();

    form.close();
    // Each floor is the mean of its before and after runs. The write floor reparses the document
    // outside its own timer.
    const double readFloor = (readFloorBefore + xmlFloorMs(bytes)) / 2;
    const double writeFloor = (writeFloorBefore + writeFloorMs(path, kCount)) / 2;

    std::printf("import of %d connections (Royal TS document, %lld bytes)\n", kCount, qlonglong(bytes.size()));
    // A ratio of 2.0 means filling the list took twice one bare reader pass over the same bytes.
    std::printf("  entry list filled: %.0f ms from Next, %.1f x one bare XML reader pass (%.0f ms); longest "
                "event-loop stall %lld ms\n",
                fillMs, fillMs / readFloor, readFloor, fillStall);
    std::printf("  files written:     %.0f ms from Import, %.2f x the bare writes on one thread (%.0f ms); longest "
                "event-loop stall %lld ms\n",
                importMs, importMs / writeFloor, writeFloor, importStall);
    std::printf("  tree read again:   %.0f ms (the Refresh command's background read and rebuild); longest "
                "event-loop stall %lld ms\n",
                rereadMs, rereadStall);
    return 0;
}
