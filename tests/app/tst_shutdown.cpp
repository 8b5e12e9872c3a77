#include "../TestFiles.h"
#include "../mainwindow/TWindowFixture.h"
#include "app/TExternalShutdown.h"
#include "app/TUnattendedPrompt.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "persist/TIniFile.h"

#include <QDialog>
#include <QMenu>
#include <QProcess>
#include <QTimer>

#include <csignal>

namespace {
/// The real program, copied into a start directory of its own and started there without a display.
class TProgramRun
{
    QTemporaryDir m_dir;
    QTemporaryDir m_output;

public:
    QString StartDir() const { return m_dir.path() + u'/'; }
    QByteArray Log() const { return TestFiles::read(StartDir() + QStringLiteral("qvrd.log")); }
    QStringList LogLines() const { return QString::fromUtf8(Log()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

    bool Start()
    {
        if (!QFile::copy(QStringLiteral(VELMORA_EXE), StartDir() + QStringLiteral("velmora")))
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        Process.setProcessEnvironment(environment);
        // Kept outside the start directory, which must hold only what the program writes.
        Process.setStandardOutputFile(m_output.filePath(QStringLiteral("output.txt")));
        Process.setStandardErrorFile(m_output.filePath(QStringLiteral("output.txt")), QIODevice::Append);
        Process.start(StartDir() + QStringLiteral("velmora"), {});
        return Process.waitForStarted();
    }
    void Send(int signalNumber) const { ::kill(pid_t(Process.processId()), signalNumber); }
    QByteArray Output() const { return TestFiles::read(m_output.filePath(QStringLiteral("output.txt"))); }

    /// Declared after the folders, so that a run still going when a test fails is killed before they go.
    QProcess Process;
};

/// Adds the connection's favorite with a click on the ribbon's button, as a user would.
void addFavoriteByClick(TWindowFixture& f, const QString& node)
{
    f.Window().ServerTree().setCurrentIndex(f.Node(node));
    f.ClickRibbonButton("acFavAdd");
}
} // namespace

/// Nothing of a run is lost when it ends otherwise than by the window's close: a termination signal, the
/// desktop's logout, a kill. What the run changes reaches the disk while it runs.
class TestShutdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalEndsTheRunAsTheCloseDoes_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("startupMessage");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGTERM while a message box of the start-up waits") << int(SIGTERM) << true;
    }
    void signalEndsTheRunAsTheCloseDoes()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, startupMessage);
        TProgramRun run;
        const QString web = run.StartDir() + QStringLiteral("Connections/web.rdp");
        QVERIFY(TestFiles::write(web, "full address:s:web\r\n"));
        // A file that cannot be read: the start-up reports it in a box and waits for an answer.
        if (startupMessage)
            QVERIFY(TestFiles::write(run.StartDir() + QStringLiteral("Connections/bad.rdp"), "port:i:x\r\n"));
        const QByteArray settings = "[FAVORITES]\r\nweb=" + web.toUtf8() + "\r\n";
        QVERIFY(TestFiles::write(run.StartDir() + QStringLiteral("qvrd.ini"), settings));
        QVERIFY(run.Start());

        // Up: the run's first entry is on disk. It is written from the event loop about a second after it was
        // added, so the window, shown before the loop began, has been activated by then (the offscreen platform
        // activates a window as it is shown). With the message box, the bad file's entry is written by the
        // box's own event loop while it waits.
        QTRY_VERIFY2_WITH_TIMEOUT(run.Log().contains(startupMessage ? "ERROR;" : ";Application Start;"),
                                  run.Output().constData(), 30000);
        run.Send(signalNumber);
        QVERIFY2(run.Process.waitForFinished(15000), "the run did not end");
        QCOMPARE(run.Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.Process.exitCode(), 0);

        const QStringList log = run.LogLines();
        QVERIFY2(log.value(0).startsWith(QStringLiteral("STOP;")) && log.value(0).contains(";Application Stop;"),
                 qPrintable(log.join(u'\n')));
        QVERIFY(log.value(1).startsWith(QStringLiteral("START;")));
        QVERIFY(QFile::exists(run.StartDir() + QStringLiteral("qvrdps.ini")));
        if (startupMessage) {
            // Never activated: the settings stay as they were.
            QCOMPARE(TestFiles::read(run.StartDir() + QStringLiteral("qvrd.ini")), settings);
            QVERIFY(log.value(2).startsWith(QStringLiteral("ERROR;")));
        } else {
            const TIniFile stored(run.StartDir() + QStringLiteral("qvrd.ini"));
            QVERIFY(stored.ValueExists(QStringLiteral("MAIN"), QStringLiteral("Width")));
            QCOMPARE(stored.ReadString(QStringLiteral("FAVORITES"), QStringLiteral("web"), {}), web);
        }
    }

    void killedRunKeepsWhatReachedTheDisk()
    {
        TProgramRun run;
        QVERIFY(run.Start());
        QTRY_VERIFY2_WITH_TIMEOUT(run.Log().contains(";Application Start;"), run.Output().constData(), 30000);
        run.Send(SIGKILL);
        QVERIFY(run.Process.waitForFinished(15000));
        QCOMPARE(run.Process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.LogLines().size(), 1);
        QVERIFY(run.LogLines()[0].startsWith(QStringLiteral("START;")));
        // Every file is whole: nothing half-written is left beside them.
        const QStringList left = QDir(run.StartDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& name : left)
            QVERIFY2(QStringList({"velmora", "Connections", "qvrd.log", "qvrd.ini", "qvrdps.ini"}).contains(name),
                     qPrintable(name));
    }

    void logout_data()
    {
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("closed");
        QTest::newRow("asking allowed, no session: closed without a question") << true << false << true << true << true;
        QTest::newRow("asking allowed, the user keeps the sessions") << true << true << false << false << false;
        QTest::newRow("asking allowed, the user agrees") << true << true << true << true << true;
        QTest::newRow("no asking: written, the run goes on") << false << true << false << true << false;
    }
    void logout()
    {
        QFETCH(bool, mayAsk);
        QFETCH(bool, connected);
        QFETCH(bool, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, closed);
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        QVERIFY(f.Core().Favorites.Add(*f.Element("web"), QStringLiteral("web")));
        f.Element("web")->Connected = connected;
        f.Prompt.answer = answer;
        TUnattendedPrompt prompt(f.Prompt);
        TExternalShutdown shutdown(prompt);
        shutdown.SetWindow(window);

        QCOMPARE(shutdown.Logout(mayAsk), goesOn);
        QCOMPARE(f.Prompt.questions.size(), mayAsk && connected ? 1 : 0);
        QCOMPARE(f.Core().Closing(), closed);
        if (!goesOn)
            return;
        // At once, not a second later: the desktop may end the process right after.
        QCOMPARE(TIniFile(f.StartDir() + "qvrd.ini").ReadSection("FAVORITES"), QStringList{"web"});
        QVERIFY(TestFiles::read(f.StartDir() + "qvrd.log").contains(";Application Start;"));
        QCOMPARE(TestFiles::read(f.StartDir() + "qvrd.log").startsWith("STOP;"), closed);
        if (!closed)
            QCOMPARE(f.Element("web")->Connected, connected);
    }

    void endClosesDialogsAndMenusFirst_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("dialog") << false;
        QTest::newRow("menu") << true;
    }
    void endClosesDialogsAndMenusFirst()
    {
        QFETCH(bool, menu);
        TWindowFixture f;
        TFormMain& window = f.Open();
        TUnattendedPrompt prompt(f.Prompt);
        TExternalShutdown shutdown(prompt);
        shutdown.SetWindow(window);

        QTimer::singleShot(100, &shutdown, &TExternalShutdown::EndRun);
        if (menu) {
            QMenu popup(&window);
            popup.addAction(QStringLiteral("Connect"));
            QVERIFY(!popup.exec(window.mapToGlobal(QPoint(20, 20))));
        } else {
            QDialog dialog(&window);
            QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        }
        // The handler that opened it goes on first; the run ends after.
        QVERIFY(!f.Core().Closing());
        QVERIFY(prompt.Unattended());
        QTRY_VERIFY(f.Core().Closing());
        QVERIFY(TestFiles::read(f.StartDir() + "qvrd.log").startsWith("STOP;"));
    }

    void changesReachTheDiskWhileTheWindowRuns()
    {
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        f.Open();
        addFavoriteByClick(f, QStringLiteral("/web"));
        QTRY_COMPARE(TIniFile(f.StartDir() + "qvrd.ini").ReadSection("FAVORITES"), QStringList{"web"});

        // The window's look is written when the user turns to another window.
        f.Trigger("blbBlack");
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_COMPARE(TIniFile(f.StartDir() + "qvrd.ini").ReadString("MAIN", "ColorSchemeName", {}), "Black");
        QVERIFY(!f.Core().Closing());
    }

    void aWindowNeverActiveWritesNoSettingsWhileItRuns()
    {
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        f.Open(false);
        QVERIFY(f.Core().Favorites.Add(*f.Element("web"), QStringLiteral("web")));
        // The log is saved on the same beat: once its entry is on disk, a settings save would have been too.
        f.Core().Log.AddLog({}, QStringLiteral("later"), {}, TLogLevel::Info);
        QTRY_VERIFY(TestFiles::read(f.StartDir() + "qvrd.log").contains(";later;"));
        QVERIFY(!QFile::exists(f.StartDir() + "qvrd.ini"));
    }
};

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
