#include "../TestDialogs.h"
#include "../TestKeyring.h"
#include "TScriptedPrompts.h"
#include "TTestServer.h"
#include "session/TFreeRDPClient.h"
#include "session/TPasswordStore.h"
#include "session/TSessionPromptDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Runs under tests/with-keyring.sh against a server with network level authentication: the keyring is the
// test's own, in the state its name says.
namespace {
/// Scripted answers, with passwords kept in the test's keyring.
class KeyringPrompts : public TScriptedPrompts
{
public:
    TPasswordStore store{QStringLiteral("Velmora")};
    TPasswordStore* Passwords() override { return &store; }
};
} // namespace

class TestKeptPassword : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    KeyringPrompts m_prompts;
    TTestServer m_server;
    QString m_host = QStringLiteral("127.0.0.1");
    /// The account every session logs on as, and under which the keyring keeps its password.
    TestKeyring::TAccount m_account{QStringLiteral("test"), QString(), m_host};

    /// Connects a new client as the program would, and waits for the session to come up or end. True when
    /// it came up; the client is gone again afterwards.
    bool connectOnce() { return connectOnce(m_prompts); }
    bool connectOnce(ISessionPrompts& prompts)
    {
        TFreeRDPClient client(&prompts, m_config.filePath(QStringLiteral("freerdp")));
        client.SetGraphicsPipeline(false);
        (void)client.SetProperty(TClientProperty::Server, m_host);
        (void)client.SetProperty(TClientProperty::RDPPort, m_server.port());
        (void)client.SetProperty(TClientProperty::UserName, m_account.user);
        (void)client.SetProperty(TClientProperty::EnableAutoReconnect, false);
        (void)client.SetProperty(TClientProperty::AudioRedirectionMode, 2);
        bool connected = false;
        bool disconnected = false;
        connect(&client, &TMsRdpClient5::eventRaised, this, [&](TClientEvent e, int, int) {
            connected |= e == TClientEvent::Connected;
            disconnected |= e == TClientEvent::Disconnected;
        });
        client.Connect();
        if (!QTest::qWaitFor([&] { return connected || disconnected; }, 20000))
            return false;
        client.Disconnect();
        if (!QTest::qWaitFor([&] { return disconnected; }, 5000))
            qFatal("the session did not end");
        return connected;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_server.start({QStringLiteral("test"), QStringLiteral("secret"), QColor(0x33, 0x66, 0xcc)}),
                 qPrintable(m_server.error()));
    }

    void keptPasswordLogsOnWithoutAsking()
    {
        // The first logon asks; the user ticks "Remember".
        m_prompts.credentials = TCredentials{QStringLiteral("test"), QString(), QStringLiteral("secret"), true};
        QVERIFY(connectOnce());
        QCOMPARE(m_prompts.credentialsAsked.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(TestKeyring::read(m_prompts.store, m_account), std::optional<QString>("secret"),
                                  10000);

        // The next connect logs on with the kept password: a prompt would cancel it.
        m_prompts.credentials.reset();
        QVERIFY(connectOnce());
        QCOMPARE(m_prompts.credentialsAsked.size(), 1);
        QVERIFY(m_prompts.logonErrors.isEmpty());
    }

    void failedKeptPasswordIsNotTriedAgainSilently()
    {
        // The password changed on the server since it was kept. (This server hangs up on a wrong password
        // instead of refusing it, as some do.)
        QVERIFY(TestKeyring::write(m_prompts.store, m_account, QStringLiteral("outdated")));
        m_prompts.credentialsAsked.clear();
        m_prompts.credentials.reset();
        QVERIFY(!connectOnce());
        QCOMPARE(m_prompts.credentialsAsked.size(), 0);

        // So the next connects ask, as long as the user does not keep the new password.
        m_prompts.credentials = TCredentials{QStringLiteral("test"), QString(), QStringLiteral("secret"), false};
        QVERIFY(connectOnce());
        QVERIFY(connectOnce());
        QCOMPARE(m_prompts.credentialsAsked.size(), 2);

        m_prompts.credentials->Remember = true;
        QVERIFY(connectOnce());
        QCOMPARE(m_prompts.credentialsAsked.size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(TestKeyring::read(m_prompts.store, m_account), std::optional<QString>("secret"),
                                  10000);
        m_prompts.credentials.reset();
        QVERIFY(connectOnce());
        QCOMPARE(m_prompts.credentialsAsked.size(), 3);
    }

    void rememberTickedByHandInTheProgramsPrompt()
    {
        TSessionPromptDialogs dialogs;
        QVERIFY(TestKeyring::forget(*dialogs.Passwords(), m_account));
        TestDialogs::WhenDialogShows([](QWidget& dialog) {
            QTest::keyClicks(&TestDialogs::Child<QLineEdit>(dialog, "password"), "secret");
            QTest::mouseClick(&TestDialogs::Child<QCheckBox>(dialog, "remember"), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QVERIFY(connectOnce(dialogs));
        QTRY_COMPARE_WITH_TIMEOUT(TestKeyring::read(*dialogs.Passwords(), m_account), std::optional<QString>("secret"),
                                  10000);

        // A prompt now would be cancelled, and the session would not come up.
        bool asked = false;
        TestDialogs::WhenDialogShows([&](QWidget& dialog) {
            asked = true;
            dialog.close();
        });
        QVERIFY(connectOnce(dialogs));
        QVERIFY(!asked);
    }

    // Run with a locked or absent keyring only.
    void withoutKeyringEveryLogonAsks()
    {
        m_prompts.credentials = TCredentials{QStringLiteral("test"), QString(), QStringLiteral("secret"), true};
        QVERIFY(connectOnce());
        QVERIFY(connectOnce());
        QCOMPARE(m_prompts.credentialsAsked.size(), 2);
        QVERIFY(m_prompts.logonErrors.isEmpty());
    }
};

QTEST_MAIN(TestKeptPassword)
#include "tst_keptpassword.moc"
