#include "../TestPrompt.h"
#include "TLocalHttpServer.h"
#include "core/TUpdateCheck.h"
#include "support/TQVAppInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray versionFile(const QByteArray& version, const QByteArray& downloadUrl = {},
                       const QByteArray& section = "Velmora")
{
    const QList<QByteArray> parts = version.split('.');
    const char* keys[] = {"major", "minor", "release", "build"};
    QByteArray text = "[" + section + "]\r\n";
    for (int i = 0; i < parts.size(); ++i)
        text += QByteArray(keys[i]) + "=" + parts[i] + "\r\n";
    return text + "downloadURL=" + downloadUrl + "\r\n";
}

const QString NewerQuestion =
    QStringLiteral("Velmora|New Velmora version \"%1\" available! Do you want to download the new version?");
// Equal, older and section-less announcements all end in this same text, so those rows compare
// against one string.
const QString UpToDate = QStringLiteral("Current Velmora version \"1.0\" is up to date!");
} // namespace

/// The update check against a web server of the test's own on 127.0.0.1: which question or message follows
/// which announcement, what lands on disk, and that nothing waits for the network.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

private:
    // Root of the TQVAppInfo in every test, so the local copy of the version file is looked for
    // here.
    QTemporaryDir m_startDir;
    // Made the current directory in initTestCase, which is where archive() expects the download.
    QTemporaryDir m_currentDir;
    TLocalHttpServer m_server;

    QString localVersionFile() const { return m_startDir.filePath(TUpdateCheck::VersionFileName); }
    QString archive() const { return m_currentDir.filePath(QStringLiteral("Velmora.zip")); }

    /// Runs one check to its end; false when it did not end within the time.
    static bool runToEnd(TUpdateCheck& check, bool userStarted, int milliseconds = 5000)
    {
        // A complete run emits runningChanged twice: true when it starts and false when it ends.
        QSignalSpy running(&check, &TUpdateCheck::runningChanged);
        check.CheckForUpdates(userStarted);
        // CheckForUpdates must report Running and emit once before it returns; otherwise the run
        // did not start as a single check.
        if (!check.Running() || running.count() != 1)
            return false;
        // qWaitFor keeps the event loop turning so the server's replies get through, and the
        // second emission must carry false.
        return QTest::qWaitFor([&] { return !check.Running(); }, milliseconds) && running.count() == 2 &&
               !running.at(1).at(0).toBool();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_startDir.isValid() && m_currentDir.isValid());
        QVERIFY(m_server.Listen());
        // Without this the archive would be saved wherever the test runner was started, not where
        // archive() looks.
        QVERIFY(QDir::setCurrent(m_currentDir.path()));
    }

    // Each data row starts with no answers, no logged requests and no archive left from the row
    // before.
    void init()
    {
        m_server.Answers.clear();
        m_server.Requests.clear();
        QFile::remove(archive());
    }

    void check_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<bool>("userStarted");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("webPage");
        QTest::addColumn<bool>("archiveSaved");

        // "@" before this path in a row is replaced in check() with the server's own URL.
        const QByteArray zip = "/files/Velmora-1.1.zip";
        QTest::newRow("newer build, yes: the archive lands in the current directory")
            << versionFile("0.9.8.9", "@" + zip) << true << true << NewerQuestion.arg("0.9.8.9") << "" << false << true;
        QTest::newRow("newer, no: the web page opens") << versionFile("0.9.8.9", "@" + zip) << true << false
                                                       << NewerQuestion.arg("0.9.8.9") << "" << true << false;
        QTest::newRow("newer at start-up asks too") << versionFile("1.0.0.0", "@" + zip) << false << true
                                                    << NewerQuestion.arg("1.0.0.0") << "" << false << true;
        QTest::newRow("numbers compared as numbers, not text")
            << versionFile("0.10.0.0") << true << false << NewerQuestion.arg("0.10.0.0") << "" << true << false;
        QTest::newRow("newer with empty downloadURL, yes: nothing more")
            << versionFile("1.0.0.0") << true << true << NewerQuestion.arg("1.0.0.0") << "" << false << false;
        // Even with a yes, a file: URL must lead to neither a download nor the web page.
        QTest::newRow("downloadURL that is no web address is not followed")
            << versionFile("1.0.0.0", "file:///etc/hostname") << true << true << NewerQuestion.arg("1.0.0.0") << ""
            << false << false;
        QTest::newRow("equal, user-started: up to date")
            << versionFile("0.9.8.8") << true << true << "" << UpToDate << false << false;
        QTest::newRow("equal at start-up: silent") << versionFile("0.9.8.8") << false << true << ""
                                                   << "" << false << false;
        QTest::newRow("older, user-started: up to date")
            << versionFile("0.9.7.99") << true << true << "" << UpToDate << false << false;
        // Section "Other" leaves no "Velmora" section. The row expects that to read as
        // -1.-1.-1.-1, older than any version, hence up to date despite 9.9.9.9.
        QTest::newRow("no section for the product: -1.-1.-1.-1, up to date")
            << versionFile("9.9.9.9", {}, "Other") << true << true << "" << UpToDate << false << false;
        // An empty served value inserts no answer for the version file path.
        QTest::newRow("no version file on the server: silent") << QByteArray() << true << true << ""
                                                               << "" << false << false;
    }

    /// The whole check for one announcement; the local version file never stays behind.
    void check()
    {
        QFETCH(QByteArray, served);
        QFETCH(bool, userStarted);
        QFETCH(bool, answerYes);
        QFETCH(QString, question);
        QFETCH(QString, message);
        QFETCH(bool, webPage);
        QFETCH(bool, archiveSaved);
        // The saved archive is compared byte for byte against this body.
        const QByteArray archiveBytes(300 * 1024, 'z');
        // The later two answer fields are a delay in milliseconds and whether the body is cut off,
        // as slowServerBlocksNothing and failedTransfer use them.
        if (!served.isEmpty())
            m_server.Answers.insert(TUpdateCheck::VersionFilePath,
                                    {200, served.replace("@", m_server.Url().toEncoded()), 0, false});
        // Served in every row: rows that must not download prove it by the archive being absent.
        m_server.Answers.insert(QStringLiteral("/files/Velmora-1.1.zip"), {200, archiveBytes, 0, false});

        const TQVAppInfo info(m_startDir.filePath(QStringLiteral("velmora")));
        TestPrompt prompt;
        prompt.answer = answerYes;
        TUpdateCheck check(info, prompt);
        check.SetUpdateHost(m_server.Url());
        QSignalSpy web(&check, &TUpdateCheck::webSiteRequested);
        QVERIFY(runToEnd(check, userStarted));

        // Every row, including the one with no version file, must first ask for the version file.
        QCOMPARE(m_server.Requests.value(0), TUpdateCheck::VersionFilePath);
        QCOMPARE(prompt.questions, question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(prompt.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(web.count(), webPage ? 1 : 0);
        QCOMPARE(QFile::exists(archive()), archiveSaved);
        if (archiveSaved) {
            QFile file(archive());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), archiveBytes);
        }
        // The fetched version file is removed after every outcome.
        QVERIFY(!QFile::exists(localVersionFile()));
        // Only the finished archive may remain in the current directory: no partial or temporary
        // file beside it.
        QCOMPARE(QDir(m_currentDir.path()).entryList(QDir::Files),
                 archiveSaved ? QStringList{"Velmora.zip"} : QStringList());
    }

    void failedTransfer_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<bool>("archiveCutOff");
        QTest::newRow("server down, a stale version file from before") << true << false;
        QTest::newRow("archive cut off in the middle") << false << true;
        QTest::newRow("archive missing on the server") << false << false;
    }

    /// A transfer that fails ends the check without a word and leaves no file behind: no stale version file
    /// is read, and no half archive (nor the one from before) remains.
    void failedTransfer()
    {
        QFETCH(bool, serverDown);
        QFETCH(bool, archiveCutOff);
        const TQVAppInfo info(m_startDir.filePath(QStringLiteral("velmora")));
        TestPrompt prompt;
        TUpdateCheck check(info, prompt);
        // An older archive exists before the run. A failed download must remove it as well, while
        // the server-down row expects it to stay since no download starts.
        QVERIFY(QFile(archive()).open(QIODevice::WriteOnly));
        if (serverDown) {
            // Listening and then closing yields a port where nothing listens any more.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            check.SetUpdateHost(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort())));
            closed.close();
            QFile stale(localVersionFile());
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(versionFile("2.0.0.0"));
        } else {
            check.SetUpdateHost(m_server.Url());
            const QByteArray url = m_server.Url().toEncoded() + "/files/Velmora-1.1.zip";
            m_server.Answers.insert(TUpdateCheck::VersionFilePath, {200, versionFile("1.0.0.0", url), 0, false});
            if (archiveCutOff)
                m_server.Answers.insert(QStringLiteral("/files/Velmora-1.1.zip"),
                                        {200, QByteArray(200 * 1024, 'z'), 0, true});
        }
        QVERIFY(runToEnd(check, true));
        QCOMPARE(prompt.messages, QStringList());
        QCOMPARE(prompt.questions.size(), serverDown ? 0 : 1);
        QVERIFY(!QFile::exists(localVersionFile()));
        const QStringList left = QDir(m_currentDir.path()).entryList(QDir::Files);
        QCOMPARE(left, serverDown ? QStringList{"Velmora.zip"} : QStringList());
    }

    /// A slow server holds nothing up: the event loop keeps turning, the check counts as running meanwhile,
    /// and a second start while it runs begins no second check.
    void slowServerBlocksNothing()
    {
        // The reply is held back for 1500 ms.
        m_server.Answers.insert(TUpdateCheck::VersionFilePath, {200, versionFile("0.9.8.8"), 1500, false});
        const TQVAppInfo info(m_startDir.filePath(QStringLiteral("velmora")));
        TestPrompt prompt;
        TUpdateCheck check(info, prompt);
        check.SetUpdateHost(m_server.Url());
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longestGap = 0;
        QTimer ticks;
        // Ticks every 10 ms record the longest gap between two ticks; a blocked event loop shows
        // up as one large gap.
        connect(&ticks, &QTimer::timeout, this, [&] {
            longestGap = qMax(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticks.start(10);
        check.CheckForUpdates(true);
        // CheckForUpdates returns well before the delayed reply.
        QVERIFY(clock.elapsed() < 50);
        // A second start while running must not send a second request (checked at the end).
        check.CheckForUpdates(true);
        QTRY_VERIFY_WITH_TIMEOUT(!check.Running(), 5000);
        // The check cannot end before the 1500 ms delay has passed.
        QVERIFY2(clock.elapsed() >= 1500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(longestGap < 200, qPrintable(QString::number(longestGap)));
        QCOMPARE(m_server.Requests.size(), 1);
        QCOMPARE(prompt.messages, QStringList{UpToDate});
    }

    /// A check still under way when its owner goes (the window closes) leaves nothing on disk.
    void destroyedWhileDownloading()
    {
        const QByteArray url = m_server.Url().toEncoded() + "/files/slow.zip";
        m_server.Answers.insert(TUpdateCheck::VersionFilePath, {200, versionFile("1.0.0.0", url), 0, false});
        // The archive is held back 3000 ms so the check is still downloading when it is destroyed.
        m_server.Answers.insert(QStringLiteral("/files/slow.zip"), {200, QByteArray(1024, 'z'), 3000, false});
        const TQVAppInfo info(m_startDir.filePath(QStringLiteral("velmora")));
        TestPrompt prompt;
        {
            TUpdateCheck check(info, prompt);
            check.SetUpdateHost(m_server.Url());
            check.CheckForUpdates(false);
            // Two requests, the version file and the archive, mean the download is under way when
            // the scope ends.
            QTRY_COMPARE(m_server.Requests.size(), 2);
        }
        // Lets any events queued by the destruction run before the directory is read.
        QTest::qWait(50);
        QCOMPARE(QDir(m_currentDir.path()).entryList(QDir::Files), QStringList());
        QVERIFY(!QFile::exists(localVersionFile()));
    }

    void versionUrl()
    {
        const TQVAppInfo info(m_startDir.filePath(QStringLiteral("velmora")));
        TestPrompt prompt;
        TUpdateCheck check(info, prompt);
        check.SetUpdateHost(QUrl(QStringLiteral("https://updates.example.org/")));
        // The host's trailing slash is not doubled when the version file path is appended.
        QCOMPARE(check.VersionUrl().toString(), QStringLiteral("https://updates.example.org/download/qvversions.txt"));
    }
};

// No widgets are involved, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
