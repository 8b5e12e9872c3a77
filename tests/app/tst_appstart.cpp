/*
 * Tests the start of a run: which folder it keeps its files in, how the command line yields at
 * most one file, how messages between runs are framed, and how the single-instance socket serves
 * later starts. Helpers build a stale socket file and raw frames by hand. TClient plays a later
 * start over a local socket. TProgram copies the built program into a temporary start folder with
 * its own runtime folder, so whole processes can be launched. The socket tests share one pattern:
 * a TSingleInstance becomes First, Deliver lets requests through, and a QSignalSpy counts the
 * requested signals.
 */
#include "../TestFiles.h"
#include "app/TInstanceMessage.h"
#include "app/TSingleInstance.h"
#include "app/TStartArguments.h"
#include "support/TQVAppInfo.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
/// A socket file as a run that crashed leaves it behind: bound, and nobody listening.
bool leaveDeadSocket(const QString& path)
{
    // A raw socket is used because only the bind is wanted. Once the descriptor closes, the file
    // stays with no listener behind it.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The path must fit sun_path with a zero byte to spare; the zero-initialised address supplies
    // that terminator.
    if (descriptor < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(descriptor);
    // A failed bind leaves no file, so the test would not show a takeover.
    return bound && QFileInfo::exists(path);
}

QByteArray frame(const QByteArray& payload)
{
    // The frame is the marker, then the payload length in four bytes with the most significant
    // first, then the payload. For "/a" that is the marker, bytes 0, 0, 0, 2, then "/a". This lets
    // the tests build frames the encoder never would.
    QByteArray bytes = "VLM1";
    const auto length = quint32(payload.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((length >> shift) & 0xff));
    return bytes + payload;
}

/// A later start as the running program sees it: sends the bytes, then waits for the answer.
struct TClient
{
    QLocalSocket Socket;
    explicit TClient(const QString& path, const QByteArray& bytes = {})
    {
        // Connecting is asynchronous; a write made now is buffered and sent once the socket
        // connects.
        Socket.connectToServer(path);
        if (!bytes.isEmpty())
            Socket.write(bytes);
    }
    /// True once the running program answered that it took the request.
    bool Taken() { return Socket.bytesAvailable() == 1 && Socket.peek(1) == QByteArray(1, '\x01'); }
};

/// The real program, copied into a start directory of its own, with a runtime folder of the test's.
class TProgram
{
public:
    QTemporaryDir StartDir;
    QTemporaryDir RuntimeDir;
    QString Program() const { return StartDir.filePath(QStringLiteral("velmora")); }
    // The copy makes StartDir the program's own folder, so anything it writes beside itself lands
    // in the temporary folder.
    bool Copy() { return QFile::copy(QStringLiteral(VELMORA_EXE), Program()); }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child gets the test's runtime folder, so the socket it computes from it stays apart
        // from any other run of the user's.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir.path());
        // The offscreen platform lets the program run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return environment;
    }
    /// The socket the program listens on or looks for, as this process finds it.
    QString SocketPath() const
    {
        // This sets the variable in the test process too, so SocketPath here yields the same path
        // the child computes from Environment. The change stays for the rest of the test run.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(RuntimeDir.path()));
        return TSingleInstance::SocketPath(StartDir.path());
    }
    void Start(QProcess& process, const QStringList& arguments, const QString& workingDir = {}) const
    {
        process.setProcessEnvironment(Environment());
        // Merged channels let one readAll return both output streams, for the failure messages
        // below.
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (!workingDir.isEmpty())
            process.setWorkingDirectory(workingDir);
        process.start(Program(), arguments);
    }
};
} // namespace

/// The start of a run: where it keeps its files, what it takes from its command line, and one run per user
/// that later starts hand their file to.
class TestAppStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the program's path inside a temporary folder, the desktop entries to create,
    // and whether the user folder is expected instead of the program's folder. Only an entry named
    // for this program in the prefix's applications folder, or a program folder that does not
    // exist, leads to the user folder.
    void startDirectory_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("userData");
        QTest::newRow("build tree") << "build/src/velmora" << QStringList() << false;
        QTest::newRow("installed into a prefix the user may write to")
            << "prefix/bin/velmora" << QStringList{"prefix/share/applications/velmora.desktop"} << true;
        QTest::newRow("a copy in a folder that happens to be called bin")
            << "tools/bin/velmora" << QStringList() << false;
        QTest::newRow("another program's entry in the prefix")
            << "prefix/bin/velmora" << QStringList{"prefix/share/applications/other.desktop"} << false;
        QTest::newRow("a folder that cannot be written to") << "gone/velmora" << QStringList() << true;
    }
    void startDirectory()
    {
        QFETCH(QString, executable);
        QFETCH(QStringList, files);
        QFETCH(bool, userData);
        QTemporaryDir dir;
        for (const QString& file : files)
            QVERIFY(TestFiles::write(dir.filePath(file), "[Desktop Entry]\n"));
        // Rows under "gone/" make no folder, so the program's folder does not exist and cannot be
        // written to.
        if (!executable.startsWith(QLatin1String("gone/")))
            QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(executable)).absolutePath()));
        const TQVAppInfo info(dir.filePath(executable), dir.filePath(QStringLiteral("user")));
        const QString expected =
            userData ? dir.filePath(QStringLiteral("user")) : QFileInfo(dir.filePath(executable)).absolutePath();
        // StartDir always ends in a slash.
        QCOMPARE(info.StartDir(), expected + u'/');
        // The test never makes the user folder, so for those rows this checks that TQVAppInfo made
        // it.
        QCOMPARE(QFileInfo(expected).isDir(), true);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        // Columns: the arguments, the absolute file expected with /home/u/work as the current
        // folder, and a piece of the expected error text. An empty error means the parse must
        // succeed.
        QTest::newRow("none") << QStringList() << ""
                              << "";
        QTest::newRow("options are never files") << QStringList{"--verbose", "-"} << ""
                                                 << "";
        // "web.rdp" is joined to the current folder: /home/u/work/web.rdp.
        QTest::newRow("relative to the current folder") << QStringList{"web.rdp"} << "/home/u/work/web.rdp"
                                                        << "";
        // Dot segments are resolved: /srv/../data/./a.rdp becomes /data/a.rdp.
        QTest::newRow("cleaned") << QStringList{"/srv/../data/./a.rdp"} << "/data/a.rdp"
                                 << "";
        QTest::newRow("an option, then the file") << QStringList{"--x", "/a.rdp"} << "/a.rdp"
                                                  << "";
        // A file URL is turned into a local path with the percent escapes decoded.
        QTest::newRow("a file URL") << QStringList{"file:///tmp/my%20server.rdp"} << "/tmp/my server.rdp"
                                    << "";
        QTest::newRow("two files") << QStringList{"a.rdp", "b.rdp"} << ""
                                   << "one connection file at a time";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QString, error);
        const auto parsed = TStartArguments::FileArgument(arguments, QStringLiteral("/home/u/work"));
        QCOMPARE(parsed.ok(), error.isEmpty());
        // The path is checked only on success, and the error text only on failure.
        if (parsed)
            QCOMPARE(parsed.value().Path, file);
        else
            QVERIFY2(parsed.error().contains(error), qPrintable(parsed.error()));
    }

    // Decode sorts a byte buffer into Complete, Incomplete when more bytes could still finish the
    // frame, or Invalid. The path is compared as well and stays empty unless the frame is
    // complete.
    void messageFraming_data()
    {
        using State = TInstanceMessage::State;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("path");
        QTest::newRow("a path") << TInstanceMessage::Encode("/tmp/a b.rdp") << int(State::Complete) << "/tmp/a b.rdp";
        QTest::newRow("beyond ASCII") << TInstanceMessage::Encode("/tmp/Zürich ☃.rdp") << int(State::Complete)
                                      << "/tmp/Zürich ☃.rdp";
        QTest::newRow("no file") << TInstanceMessage::Encode("") << int(State::Complete) << "";
        // frame("/a") is 10 bytes; the first 6 hold the marker and half of the length, so it stays
        // Incomplete.
        QTest::newRow("half the header") << frame("/a").left(6) << int(State::Incomplete) << "";
        // frame("/abc") without its last two bytes lacks "bc" of the four bytes it announces.
        QTest::newRow("half the path") << frame("/abc").chopped(2) << int(State::Incomplete) << "";
        QTest::newRow("another protocol") << QByteArray("GET / HTTP/1.0\r\n") << int(State::Invalid) << "";
        // A single byte that cannot begin the marker is already Invalid, without waiting for more.
        QTest::newRow("another protocol, first byte") << QByteArray("G") << int(State::Invalid) << "";
        // The length alone decides: it is refused before any of its bytes arrive.
        QTest::newRow("length beyond the bound") << QByteArray("VLM1\x7f\xff\xff\xff", 8) << int(State::Invalid) << "";
        QTest::newRow("bytes after the path") << frame("/a") + "x" << int(State::Invalid) << "";
        QTest::newRow("not UTF-8") << frame("/\xff\xfe") << int(State::Invalid) << "";
        QTest::newRow("a NUL inside") << frame(QByteArray("/a\0b", 4)) << int(State::Invalid) << "";
        // A complete, well-formed frame is still Invalid when the path is not absolute.
        QTest::newRow("a relative path") << frame("a.rdp") << int(State::Invalid) << "";
    }
    void messageFraming()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, state);
        QFETCH(QString, path);
        const TInstanceMessage::TDecoded decoded = TInstanceMessage::Decode(bytes);
        QCOMPARE(int(decoded.Kind), state);
        QCOMPARE(decoded.Path, path);
    }

    void socketOfACrashedRunIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v.socket"));
        // A stale socket file is in place before Start, so Start must still become First and
        // listen.
        QVERIFY(leaveDeadSocket(path));
        TSingleInstance first(path);
        QCOMPARE(first.Start({}), TSingleInstance::Role::First);
        QVERIFY(first.Listening());
        // Deliver comes before the client, so its request is emitted as soon as it is taken.
        first.Deliver();
        QSignalSpy requests(&first, &TSingleInstance::requested);
        TClient later(path, TInstanceMessage::Encode("/x.rdp"));
        // QTRY polls, letting the event loop run until the one-byte answer arrives.
        QTRY_VERIFY(later.Taken());
        QTRY_COMPARE(requests.size(), 1);
        QCOMPARE(requests[0][0].toString(), QStringLiteral("/x.rdp"));
    }

    // Requests that arrive before Deliver are answered at once but held back; Deliver then emits
    // them in arrival order.
    void requestsWaitUntilTheWindowTakesThem()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v.socket"));
        TSingleInstance first(path);
        QCOMPARE(first.Start({}), TSingleInstance::Role::First);
        QSignalSpy requests(&first, &TSingleInstance::requested);
        TClient a(path, TInstanceMessage::Encode("/a.rdp"));
        QTRY_VERIFY(a.Taken());
        TClient b(path, TInstanceMessage::Encode(""));
        QTRY_VERIFY(b.Taken());
        // One turn of the event loop lets any signal sent too early show up in the count below.
        QCoreApplication::processEvents();
        QCOMPARE(requests.size(), 0);
        first.Deliver();
        QTRY_COMPARE(requests.size(), 2);
        QCOMPARE(requests[0][0].toString(), QStringLiteral("/a.rdp"));
        // A frame with no path is delivered as an empty string, for a later start without a file.
        QCOMPARE(requests[1][0].toString(), QString());
    }

    // Each row must end with the server closing the connection, without an answer and without a
    // request. "a flood" declares a length and then sends 1 << 20 bytes. The last two rows send
    // too little, so only the connection time-out can end them.
    void clientsThatBreakTheRulesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("another protocol") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::newRow("length beyond the bound") << QByteArray("VLM1\xff\xff\xff\xff", 8);
        QTest::newRow("bytes after the path") << frame("/a.rdp") + "\x01\x02";
        QTest::newRow("not UTF-8") << frame("/\xc3\x28.rdp");
        QTest::newRow("a flood") << QByteArray("VLM1\x00\x00\x40\x00", 8) + QByteArray(1 << 20, '/');
        QTest::newRow("half a message, then silence") << frame("/a.rdp").left(10);
        QTest::newRow("silence") << QByteArray();
    }
    void clientsThatBreakTheRulesAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v.socket"));
        TSingleInstance first(path);
        QCOMPARE(first.Start({}), TSingleInstance::Role::First);
        first.Deliver();
        QSignalSpy requests(&first, &TSingleInstance::requested);

        TClient hostile(path, bytes);
        // The wait allows the server's whole ConnectionTimeout plus slack, since the silent rows
        // end only when that time runs out.
        QTRY_COMPARE_WITH_TIMEOUT(hostile.Socket.state(), QLocalSocket::UnconnectedState,
                                  TSingleInstance::ConnectionTimeout + 3000);
        QVERIFY(!hostile.Taken());
        // The program goes on serving: the next start gets through.
        TClient later(path, TInstanceMessage::Encode("/b.rdp"));
        QTRY_VERIFY(later.Taken());
        QTRY_COMPARE(requests.size(), 1);
        QCOMPARE(requests[0][0].toString(), QStringLiteral("/b.rdp"));
    }

    void silentClientsCannotHoldTheSocket()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v.socket"));
        TSingleInstance first(path);
        QCOMPARE(first.Start({}), TSingleInstance::Role::First);
        first.Deliver();
        std::vector<std::unique_ptr<TClient>> silent;
        // MaxClients connections that never send anything fill every place the server keeps.
        for (int i = 0; i < TSingleInstance::MaxClients; ++i)
            silent.push_back(std::make_unique<TClient>(path));
        // Waiting for the last one to connect makes sure every place is taken before the extra
        // client comes.
        QTRY_VERIFY(silent.back()->Socket.state() == QLocalSocket::ConnectedState);
        // One more is turned away at once, long before the others' time is up.
        TClient extra(path, TInstanceMessage::Encode("/x.rdp"));
        // Half the time-out is the bound, so a close only caused by the time-out running out would
        // fail here.
        QTRY_COMPARE_WITH_TIMEOUT(extra.Socket.state(), QLocalSocket::UnconnectedState,
                                  TSingleInstance::ConnectionTimeout / 2);
        QVERIFY(!extra.Taken());
        // Each silent client is then dropped by the time-out, which frees the places for the
        // client below.
        for (const auto& client : silent)
            QTRY_COMPARE_WITH_TIMEOUT(client->Socket.state(), QLocalSocket::UnconnectedState,
                                      TSingleInstance::ConnectionTimeout + 3000);
        TClient later(path, TInstanceMessage::Encode("/b.rdp"));
        QTRY_VERIFY(later.Taken());
    }

    void laterStartHandsOverAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        // Qt's own options and their values are skipped, and the file is resolved against the
        // later start's current folder.
        QTest::newRow("a file beside it, Qt's options before")
            << QStringList{"-platform", "offscreen", "web.rdp"} << "work/web.rdp";
        QTest::newRow("no file") << QStringList() << "";
    }
    void laterStartHandsOverAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        TProgram program;
        QVERIFY(program.Copy());
        QTemporaryDir cwd;
        QVERIFY(QDir(cwd.path()).mkdir(QStringLiteral("work")));
        // The test process plays the first run, on the socket path the copied program will
        // compute.
        TSingleInstance first(program.SocketPath());
        QCOMPARE(first.Start({}), TSingleInstance::Role::First);
        first.Deliver();
        QSignalSpy requests(&first, &TSingleInstance::requested);

        QProcess later;
        // The working folder is cwd/work, so "web.rdp" arrives as cwd/work/web.rdp.
        program.Start(later, arguments, cwd.filePath(QStringLiteral("work")));
        QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 20000);
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        // On failure, the program's merged output becomes the message.
        QVERIFY2(later.exitCode() == 0, later.readAll().constData());
        QTRY_COMPARE(requests.size(), 1);
        // Without a file argument the request still comes, carrying an empty path.
        QCOMPARE(requests[0][0].toString(), file.isEmpty() ? QString() : cwd.filePath(file));
        // It built no window: nothing of a run was written beside the program.
        QCOMPARE(QDir(program.StartDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"velmora"});
    }

    void fileHandedToTheRunningProgramConnects()
    {
        TProgram program;
        QVERIFY(program.Copy());
        // The connection file lies under Connections in the program's start folder.
        const QString file = program.StartDir.filePath(QStringLiteral("Connections/e2e.rdp"));
        // Nothing listens there: the attempt is refused at once, and the log tells of it.
        QVERIFY(TestFiles::write(file, "full address:s:127.0.0.1:9\r\n"));
        // The program writes its log as qvrd.log beside itself; the test polls it for entries.
        const auto log = [&program] { return TestFiles::read(program.StartDir.filePath(QStringLiteral("qvrd.log"))); };
        QProcess running;
        program.Start(running, {});
        // The later start waits for the start entry, so the first run already listens when it
        // comes.
        QTRY_VERIFY2_WITH_TIMEOUT(log().contains(";Application Start;"), running.readAll().constData(), 30000);

        QProcess later;
        program.Start(later, {file});
        QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 20000);
        QCOMPARE(later.exitCode(), 0);
        // The entry names the connection after its file, "e2e", and shows the handed-over file was
        // acted on.
        QTRY_VERIFY2_WITH_TIMEOUT(log().contains(";e2e;Connecting;"), log().constData(), 30000);
        // The handover must not end the running program.
        QVERIFY(running.state() == QProcess::Running);
        ::kill(pid_t(running.processId()), SIGTERM);
        // SIGTERM should end the running program within the wait; a process left running fails the
        // test.
        QVERIFY(running.waitForFinished(15000));
    }
};

// A core application without widgets gives the event loop the sockets and processes need.
QTEST_GUILESS_MAIN(TestAppStart)
#include "tst_appstart.moc"
