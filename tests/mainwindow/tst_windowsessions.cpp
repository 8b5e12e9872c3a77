#include "../session/TScriptedPrompts.h"
#include "../session/TTestServer.h"
#include "TWindowFixture.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/sessions/TSessionPages.h"
#include "mainwindow/widgets/TRibbon.h"
#include "session/TFrameRDP.h"
#include "session/TFreeRDPClient.h"
#include "support/TItemRoles.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <memory>
#include <thread>

namespace {
/// The longest time the event loop went without running a 5 ms timer: what a user would feel as a frozen window.
class TStallMeter : public QObject
{
public:
    TStallMeter()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    qint64 Longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

QByteArray rdpFile(int port)
{
    // No sound device and no reconnect: a killed server must end the session at once.
    return QStringLiteral("full address:s:127.0.0.1:%1\r\naudiomode:i:2\r\nautoreconnection enabled:i:0\r\n")
        .arg(port)
        .toUtf8();
}

/// The graphics pipeline may compress with loss: close to the colour is what the server painted.
bool near(QRgb pixel, const QColor& colour)
{
    const QColor c = QColor::fromRgb(pixel);
    return std::abs(c.red() - colour.red()) < 16 && std::abs(c.green() - colour.green()) < 16 &&
           std::abs(c.blue() - colour.blue()) < 16;
}
} // namespace

/// Sessions of the real window through the real client, against local servers.
class TestWindowSessions : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    TScriptedPrompts m_prompts;

    static int treeImage(TWindowFixture& f, const QString& path)
    {
        return f.Node(path).data(TItemRoles::ImageIndex).toInt();
    }
    static TFrameRDP* frameOf(TWindowFixture& f, const QString& name)
    {
        auto* tab = qobject_cast<QWidget*>(f.Element(name)->TabSheet);
        return tab ? tab->findChild<TFrameRDP*>() : nullptr;
    }
    /// What the tab's frame widget shows at a point, as painted on screen.
    static QRgb shown(TWindowFixture& f, const QString& name, QPoint at)
    {
        TFrameRDP* frame = frameOf(f, name);
        if (!frame || !frame->isVisible())
            return 0;
        const QImage image = frame->grab().toImage();
        return image.rect().contains(at) ? image.pixel(at) & 0xFFFFFF : 0;
    }
    static bool logged(TWindowFixture& f, const QString& server, const QString& message)
    {
        const QList<TLogEntry>& entries = f.Core().Log.Entries();
        return std::any_of(entries.begin(), entries.end(),
                           [&](const TLogEntry& e) { return e.Server == server && e.Message == message; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Certificates the sessions remember stay in this run's own folder.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("XDG_CONFIG_HOME", m_config.filePath(QStringLiteral("xdg")).toUtf8());
        TFreeRDPClient::WarmUp();
    }

    void twoServersConnectPaintAndEnd()
    {
        const QColor blue(0x33, 0x66, 0xcc);
        const QColor orange(0xcc, 0x77, 0x22);
        TTestServer first;
        QVERIFY2(first.start({{}, {}, blue}), qPrintable(first.error()));
        TTestServer second;
        QVERIFY2(second.start({{}, {}, orange}), qPrintable(second.error()));

        TWindowFixture f;
        f.RealClients = true;
        QVERIFY(f.Write("Lab/one.rdp", rdpFile(first.port())));
        QVERIFY(f.Write("Lab/two.rdp", rdpFile(second.port())));
        TFormMain& window = f.Open();
        window.ServerTree().FullExpand();
        TStallMeter stalls;

        // Enter in the tree connects the first, a click on the ribbon's Connect the second.
        QVERIFY(window.Selection().SelectServerNode(f.Element("one")));
        QTest::keyClick(&window.ServerTree(), Qt::Key_Return);
        QVERIFY(window.Selection().SelectServerNode(f.Element("two")));
        QToolButton* connect = f.RibbonButton("acServerConnect");
        QVERIFY(connect);
        QTest::mouseClick(connect, Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(f.Element("one")->Connected && f.Element("two")->Connected, 20000);
        QVERIFY(logged(f, "one", "Connected") && logged(f, "two", "Connected"));
        QCOMPARE(treeImage(f, "/Lab/one"), TServerTreeModel::ConnectedImageIndex);
        QCOMPARE(treeImage(f, "/Lab/two"), TServerTreeModel::ConnectedImageIndex);

        // Each tab, brought up by a click on its header, shows its own server's desktop.
        QTabBar* bar = window.Pages().tabBar();
        const std::pair<const char*, QColor> desktops[] = {{"one", blue}, {"two", orange}};
        for (const auto& [name, colour] : desktops) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f.TabOf(name)).center());
            QCOMPARE(window.Pages().currentIndex(), f.TabOf(name));
            QTRY_VERIFY_WITH_TIMEOUT(near(shown(f, name, {20, 20}), colour), 10000);
        }

        // The first ends by its tab's close button, the second by its server going away.
        auto* close = qobject_cast<QToolButton*>(bar->tabButton(f.TabOf("one"), QTabBar::RightSide));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        second.killServer();
        QTRY_VERIFY_WITH_TIMEOUT(logged(f, "one", "Disconnected (Local disconnection. (Not an error code.))"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(logged(f, "two", "Disconnected (Socket closed.)"), 10000);
        QVERIFY(!f.Element("one")->Connected && !f.Element("two")->Connected);
        QCOMPARE(treeImage(f, "/Lab/one"), TServerTreeModel::ServerImageIndex);
        QCOMPARE(treeImage(f, "/Lab/two"), TServerTreeModel::ServerImageIndex);
        QVERIFY(!window.Pages().isTabVisible(f.TabOf("one")) && !window.Pages().isTabVisible(f.TabOf("two")));
        // Generous for a loaded CI machine; a UI thread waiting on a session would stall for seconds.
        QVERIFY2(stalls.Longest() < 1000, qPrintable(QStringLiteral("%1 ms").arg(stalls.Longest())));
        window.close();
    }

    void stuckAttemptsEndWithinTwoSeconds_data()
    {
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("silent peer, tab closed") << false << false;
        QTest::newRow("silent peer, window closed") << false << true;
        QTest::newRow("name lookup that never answers, tab closed") << true << false;
        QTest::newRow("name lookup that never answers, window closed") << true << true;
    }
    void stuckAttemptsEndWithinTwoSeconds()
    {
        QFETCH(bool, lookup);
        QFETCH(bool, closeWindow);
        QTRY_COMPARE(TFreeRDPClient::RunningWorkers(), 0);
        // A peer that accepts the connection and never speaks.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto lookups = std::make_shared<std::atomic<int>>(0);

        TWindowFixture f;
        if (lookup) {
            // The program's own client, with a name lookup that hangs as a dead name server would.
            f.Factory = [this, lookups](QObject* parent) -> TMsRdpClient5* {
                auto* client = new TFreeRDPClient(&m_prompts, m_config.filePath(QStringLiteral("lookup")), parent);
                client->SetNameResolver([lookups](const QString&) {
                    ++*lookups;
                    std::this_thread::sleep_for(std::chrono::minutes(1));
                    return false;
                });
                return client;
            };
        } else {
            f.RealClients = true;
        }
        const QString host = lookup ? QStringLiteral("stuck.example") : QStringLiteral("127.0.0.1");
        QVERIFY(f.Write(
            "stuck.rdp",
            QStringLiteral("full address:s:%1:%2\r\naudiomode:i:2\r\n").arg(host).arg(silent.serverPort()).toUtf8()));
        TFormMain& window = f.Open();
        QVERIFY(window.Selection().SelectServerNode(f.Element("stuck")));
        QTest::keyClick(&window.ServerTree(), Qt::Key_Return);

        QTRY_VERIFY_WITH_TIMEOUT(lookup ? *lookups == 1 : silent.hasPendingConnections(), 10000);
        // Held open without a word.
        const std::unique_ptr<QTcpSocket> held(silent.nextPendingConnection());
        QVERIFY(f.Element("stuck")->Connecting);

        QElapsedTimer timer;
        timer.start();
        if (closeWindow) {
            window.close();
            f.Destroy();
            QTRY_COMPARE_WITH_TIMEOUT(TFreeRDPClient::RunningWorkers(), 0, 2000);
        } else {
            // The ribbon's Disconnect waits for the session to be up; the tab's close button ends an attempt.
            QTabBar* bar = window.Pages().tabBar();
            auto* close = qobject_cast<QToolButton*>(bar->tabButton(f.TabOf("stuck"), QTabBar::RightSide));
            QVERIFY(close);
            QTest::mouseClick(close, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(logged(f, "stuck", "Disconnected (Local disconnection. (Not an error code.))"),
                                     2000);
            QVERIFY(!f.Element("stuck")->Connecting);
        }
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }
};

QTEST_MAIN(TestWindowSessions)
#include "tst_windowsessions.moc"
