// A real logon at xrdp and the clipboard both ways through xrdp's clipboard helper: text, a picture and a file.
#include "TRemoteTyping.h"
#include "TScriptedPrompts.h"
#include "TTestPicture.h"
#include "TXrdpServer.h"
#include "session/TClipboardDib.h"
#include "session/TFreeRDPClient.h"
#include "session/TLocalClipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {
const QMimeData* clip()
{
    return QGuiApplication::clipboard()->mimeData();
}

} // namespace

class TestXrdpSession : public QObject
{
    Q_OBJECT

private:
    /// The X display of `user`'s session; empty before it runs.
    static QString displayOf(const QString& user)
    {
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"),
                    {QStringLiteral("-a"), QStringLiteral("-u"), user, QStringLiteral("Xorg")});
        pgrep.waitForFinished(5000);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(" (:\\d+)")).match(QString::fromUtf8(pgrep.readAllStandardOutput()));
        return match.hasMatch() ? match.captured(1) : QString();
    }

    /// Runs a command as `user` inside that user's session; its standard output, byte for byte.
    std::optional<QByteArray> inSession(const QStringList& command, const QString& user = TXrdpServer::User)
    {
        const QString display = displayOf(user);
        if (display.isEmpty())
            return std::nullopt;
        QProcess process;
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), user, QStringLiteral("--"), QStringLiteral("env"),
                                  QStringLiteral("DISPLAY=") + display,
                                  QStringLiteral("XAUTHORITY=/home/%1/.Xauthority").arg(user),
                                  QStringLiteral("timeout"), QStringLiteral("10")} +
                          command);
        process.closeWriteChannel();
        // The event loop turns meanwhile: a paste in the session asks this side for the data.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000) ||
            process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return process.readAllStandardOutput();
    }

    /// The session's clipboard holds `bytes` as `target`, served by xclip until the test ends.
    void copyInSession(const QString& target, const QByteArray& bytes)
    {
        auto owner = std::make_unique<QProcess>();
        owner->start(QStringLiteral("runuser"),
                     {QStringLiteral("-u"), TXrdpServer::User, QStringLiteral("--"), QStringLiteral("env"),
                      QStringLiteral("DISPLAY=") + m_server->sessionDisplay(),
                      QStringLiteral("XAUTHORITY=/home/%1/.Xauthority").arg(TXrdpServer::User), QStringLiteral("xclip"),
                      QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), target,
                      QStringLiteral("-i")});
        owner->waitForStarted(5000);
        owner->write(bytes);
        owner->closeWriteChannel();
        m_owners.push_back(std::move(owner));
    }

    /// What the session's clipboard holds as `target`, once it holds `expected` or the time is up.
    QByteArray pasteInSession(const QString& target, const QByteArray& expected,
                              const QString& user = TXrdpServer::User)
    {
        QByteArray pasted;
        QDeadlineTimer deadline(20000);
        while (pasted != expected && !deadline.hasExpired()) {
            pasted = inSession({QStringLiteral("xclip"), QStringLiteral("-o"), QStringLiteral("-selection"),
                                QStringLiteral("clipboard"), QStringLiteral("-t"), target},
                               user)
                         .value_or(QByteArray());
            if (pasted != expected)
                QTest::qWait(300);
        }
        return pasted;
    }

    /// Connects `client` and logs `user` on at the logon screen; true once the session's clipboard works.
    bool logOn(TFreeRDPClient& client, const QString& user)
    {
        // A session killed earlier leaves its clipboard folder mounted, and the new session's helper cannot
        // mount it again.
        QProcess::execute(QStringLiteral("umount"),
                          {QStringLiteral("-l"), QStringLiteral("/home/%1/thinclient_drives").arg(user)});
        client.SetGraphicsPipeline(false);
        client.SetClipboard(m_clipboard.get());
        (void)client.SetProperty(TClientProperty::Server, QStringLiteral("127.0.0.1"));
        (void)client.SetProperty(TClientProperty::RDPPort, m_server->port());
        (void)client.SetProperty(TClientProperty::AudioRedirectionMode, 2);
        auto connected = std::make_shared<bool>(false);
        connect(&client, &TMsRdpClient5::eventRaised, this,
                [connected](TClientEvent e, int, int) { *connected |= e == TClientEvent::Connected; });
        client.Connect();
        if (!QTest::qWaitFor([&] { return *connected; }, 15000))
            return false;
        // The logon screen is drawn once the first frames arrived.
        QTest::qWait(1500);
        typeOnServer(client, user + u'\t' + TXrdpServer::Password + u'\n');
        // The session's clipboard works some time after its desktop appears.
        QDeadlineTimer deadline(60000);
        while (!inSession({QStringLiteral("xclip"), QStringLiteral("-o"), QStringLiteral("-selection"),
                           QStringLiteral("clipboard"), QStringLiteral("-t"), QStringLiteral("TARGETS")},
                          user) &&
               !deadline.hasExpired()) {
            // Something must own the clipboard for the probe to succeed.
            (void)inSession({QStringLiteral("sh"), QStringLiteral("-c"),
                             QStringLiteral("echo ready | xclip -selection clipboard -i")},
                            user);
            QTest::qWait(1000);
        }
        return !deadline.hasExpired();
    }

    std::unique_ptr<TXrdpServer> m_server;
    QTemporaryDir m_config;
    TScriptedPrompts m_prompts;
    std::unique_ptr<TQtClipboard> m_clipboard;
    std::unique_ptr<TFreeRDPClient> m_client;
    bool m_disconnected = false;
    QList<QCursor> m_cursors;
    std::vector<std::unique_ptr<QProcess>> m_owners;

private Q_SLOTS:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("the xrdp test creates a user and runs xrdp's session manager, which needs root");
        m_server = std::make_unique<TXrdpServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_clipboard = std::make_unique<TQtClipboard>();
        m_client = std::make_unique<TFreeRDPClient>(&m_prompts, m_config.path());
        connect(m_client.get(), &TMsRdpClient5::eventRaised, this,
                [this](TClientEvent e, int, int) { m_disconnected |= e == TClientEvent::Disconnected; });
        connect(m_client.get(), &TMsRdpClient5::cursorChanged, this,
                [this](const QCursor& cursor) { m_cursors.append(cursor); });
        QVERIFY(logOn(*m_client, TXrdpServer::User));
    }

    void cleanupTestCase()
    {
        if (!m_client)
            return;
        // The server's pointer shapes reached the client as cursors.
        QVERIFY(std::any_of(m_cursors.begin(), m_cursors.end(), [](const QCursor& c) { return !c.pixmap().isNull(); }));
        QVERIFY(!m_disconnected);
        m_client->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(m_disconnected, 10000);
        for (auto& owner : m_owners)
            owner->kill();
    }

    // Copied in the session, pasted here with a key press: xrdp passes the session's LF through, CR LF
    // becomes LF. Nothing is fetched before the paste.
    void textFromSession_data()
    {
        QTest::addColumn<QByteArray>("copied");
        QTest::addColumn<QString>("pasted");
        QTest::newRow("LF") << QByteArray("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("CR LF") << QByteArray("c\r\nd") << QStringLiteral("c\nd");
        QTest::newRow("UTF-8") << QByteArray("gr\xC3\xBC\xC3\x9F") << QStringLiteral("grüß");
    }
    void textFromSession()
    {
        QFETCH(QByteArray, copied);
        QFETCH(QString, pasted);
        copyInSession(QStringLiteral("UTF8_STRING"), copied);
        QPlainTextEdit editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QDeadlineTimer deadline(20000);
        while (editor.toPlainText() != pasted && !deadline.hasExpired()) {
            QTest::qWait(300);
            editor.clear();
            QElapsedTimer paste;
            paste.start();
            QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
            if (editor.toPlainText() == pasted)
                qInfo("paste fetched from the server in %lld ms", paste.elapsed());
        }
        QCOMPARE(editor.toPlainText(), pasted);
    }

    // Copied here, pasted in the session: the text goes with CR LF line ends, and xrdp keeps them.
    void textToSession()
    {
        m_clipboard->SetMimeData([] {
            auto* data = new QMimeData;
            data->setText(QStringLiteral("a\nb"));
            return data;
        }());
        QCOMPARE(pasteInSession(QStringLiteral("UTF8_STRING"), "a\r\nb"), QByteArray("a\r\nb"));
    }

    // A picture copied in the session as a bitmap file arrives here with its exact pixels.
    void pictureFromSession()
    {
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(TTestPicture::TwoByTwo().save(&buffer, "BMP"));
        copyInSession(QStringLiteral("image/bmp"), bmp);
        QTRY_VERIFY_WITH_TIMEOUT(clip() && clip()->hasImage(), 20000);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), TTestPicture::TwoByTwo());
    }

    // A picture copied here is a bitmap in the session, with its exact pixels. xrdp 0.9.21 (Debian 12) serves
    // the session 14 bytes less than it got: the last bytes of a bottom-up bitmap, its top row. Two rows on top
    // of the picture take that loss; the picture below them must arrive exactly.
    void pictureToSession()
    {
        QImage copied(2, 4, QImage::Format_RGB32);
        copied.fill(Qt::gray);
        QPainter(&copied).drawImage(0, 2, TTestPicture::TwoByTwo());
        QGuiApplication::clipboard()->setImage(copied);
        QImage pasted;
        QDeadlineTimer deadline(20000);
        while (pasted.isNull() && !deadline.hasExpired()) {
            const std::optional<QByteArray> bmp =
                inSession({QStringLiteral("xclip"), QStringLiteral("-o"), QStringLiteral("-selection"),
                           QStringLiteral("clipboard"), QStringLiteral("-t"), QStringLiteral("image/bmp")});
            if (bmp && bmp->startsWith("BM")) {
                // A file header, then the bitmap: 40 bytes of header and four rows of 8 bytes.
                QByteArray dib = bmp->mid(14);
                dib.resize(40 + 4 * 8, '\0');
                if (TExpected<QImage> decoded = TClipboardDib::Decode(dib))
                    pasted = *decoded;
            }
            if (pasted.isNull())
                QTest::qWait(300);
        }
        QCOMPARE(pasted.size(), QSize(2, 4));
        QCOMPARE(pasted.copy(0, 2, 2, 2).convertToFormat(QImage::Format_RGB32), TTestPicture::TwoByTwo());
    }

    // A file copied in the session (as a file manager copies: its URL) is saved here on paste, byte for byte.
    void fileFromSession()
    {
        QByteArray bytes;
        for (int i = 0; i < 3 * 1024 * 1024 + 7; ++i)
            bytes.append(char(i * 7));
        const QString path = QStringLiteral("/home/%1/from-session.bin").arg(TXrdpServer::User);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(QProcess::execute(QStringLiteral("chown"), {TXrdpServer::User, path}) == 0);
        copyInSession(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(path).toEncoded() + "\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(clip() && clip()->hasUrls(), 20000);
        QElapsedTimer timer;
        timer.start();
        const QList<QUrl> urls = clip()->urls();
        qInfo("%lld bytes fetched from the server in %lld ms", qint64(bytes.size()), timer.elapsed());
        QCOMPARE(urls.size(), 1);
        QVERIFY(urls[0].isLocalFile());
        QCOMPARE(QFileInfo(urls[0].toLocalFile()).fileName(), QStringLiteral("from-session.bin"));
        QFile pasted(urls[0].toLocalFile());
        QVERIFY(pasted.open(QIODevice::ReadOnly));
        QVERIFY(pasted.readAll() == bytes);
    }

    // A file copied here is readable in the session, byte for byte, through xrdp's clipboard folder.
    void fileToSession()
    {
        // xrdp's clipboard helper mounts that folder as the session's user through fusermount.
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/fusermount")), "xrdp needs the fuse package for this");
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("to-session.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("from the client\n");
        file.close();
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file.fileName())});
        m_clipboard->SetMimeData(data);
        QByteArray list;
        QDeadlineTimer deadline(20000);
        while (!list.contains("to-session.txt") && !deadline.hasExpired()) {
            list = inSession({QStringLiteral("xclip"), QStringLiteral("-o"), QStringLiteral("-selection"),
                              QStringLiteral("clipboard"), QStringLiteral("-t"), QStringLiteral("text/uri-list")})
                       .value_or(QByteArray());
            if (!list.contains("to-session.txt"))
                QTest::qWait(300);
        }
        QVERIFY2(list.contains("to-session.txt"), list.constData());
        const QString path = QUrl::fromEncoded(list.split('\n').first().trimmed()).toLocalFile();
        QCOMPARE(inSession({QStringLiteral("cat"), path}), std::optional(QByteArray("from the client\n")));
    }

    // Text copied in one session is pasted in another session of the same window (another user's): the second
    // server's paste fetches it from the first, through the local clipboard both share.
    void textFromSessionToSession()
    {
        const QString other = QStringLiteral("velmora-other");
        if (QProcess::execute(QStringLiteral("id"), {other}) != 0)
            QCOMPARE(QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("-m"), QStringLiteral("-s"),
                                                                   QStringLiteral("/bin/bash"), other}),
                     0);
        QProcess password;
        password.start(QStringLiteral("chpasswd"));
        password.write((other + u':' + TXrdpServer::Password).toUtf8());
        password.closeWriteChannel();
        QVERIFY(password.waitForFinished(10000) && password.exitCode() == 0);
        // A session of an earlier run would be reattached.
        QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-KILL"), QStringLiteral("-u"), other});

        TFreeRDPClient second(&m_prompts, m_config.path());
        auto ended = std::make_shared<bool>(false);
        connect(&second, &TMsRdpClient5::eventRaised, this,
                [ended](TClientEvent e, int, int) { *ended |= e == TClientEvent::Disconnected; });
        QVERIFY(logOn(second, other));
        copyInSession(QStringLiteral("UTF8_STRING"), "one\ntwo");
        QCOMPARE(pasteInSession(QStringLiteral("UTF8_STRING"), "one\r\ntwo", other), QByteArray("one\r\ntwo"));
        second.Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(*ended, 10000);
        QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-KILL"), QStringLiteral("-u"), other});
    }
};

QTEST_MAIN(TestXrdpSession)
#include "tst_xrdpsession.moc"
