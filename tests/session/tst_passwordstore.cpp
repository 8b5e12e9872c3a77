#include "../TestKeyring.h"
#include "session/TPasswordStore.h"

#include <QElapsedTimer>
#include <QTest>

// Runs under tests/with-keyring.sh: the keyring is the test's own, in the state its name says.
using TestKeyring::forget;
using TestKeyring::read;
using TestKeyring::TAccount;
using TestKeyring::write;

Q_DECLARE_METATYPE(TestKeyring::TAccount)

class TestPasswordStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBackTheAccountsOwnPassword_data()
    {
        QTest::addColumn<TAccount>("written");
        QTest::addColumn<QString>("password");
        QTest::addColumn<TAccount>("asked");
        QTest::addColumn<bool>("found");
        const TAccount admin{"admin", "CORP", "srv.example"};
        QTest::newRow("same account") << admin << "s3cret" << admin << true;
        QTest::newRow("any text as password") << admin << "pä ß \"'; =\t%41" << admin << true;
        QTest::newRow("host names without case") << admin << "pw" << TAccount{"admin", "CORP", "SRV.Example"} << true;
        QTest::newRow("separator in the user does not reach the domain")
            << TAccount{"a:b", "c", "srv"} << "pw" << TAccount{"a", "b:c", "srv"} << false;
        QTest::newRow("escape in the user is no separator")
            << TAccount{"a%3Ab", "", "srv"} << "pw" << TAccount{"a:b", "", "srv"} << false;
        QTest::newRow("other domain") << admin << "pw" << TAccount{"admin", "", "srv.example"} << false;
        QTest::newRow("user names with case") << admin << "pw" << TAccount{"Admin", "CORP", "srv.example"} << false;
        QTest::newRow("another port is another server")
            << admin << "pw" << TAccount{"admin", "CORP", "srv.example:3390"} << false;
    }
    void readsBackTheAccountsOwnPassword()
    {
        QFETCH(TAccount, written);
        QFETCH(QString, password);
        QFETCH(TAccount, asked);
        QFETCH(bool, found);
        TPasswordStore store(QStringLiteral("velmora-test"));
        QVERIFY(forget(store, written));
        QVERIFY(forget(store, asked));
        QVERIFY(write(store, written, password));
        QCOMPARE(read(store, asked), found ? std::optional<QString>(password) : std::nullopt);
        // Another store (the next run of the program) finds it too.
        TPasswordStore later(QStringLiteral("velmora-test"));
        QCOMPARE(read(later, written), std::optional<QString>(password));
    }

    void forgetsAndReplaces()
    {
        TPasswordStore store(QStringLiteral("velmora-test"));
        const TAccount account{"user", "", "host"};
        const TAccount other{"user", "", "other-host"};
        QVERIFY(write(store, account, "first"));
        QVERIFY(write(store, other, "other"));
        QVERIFY(write(store, account, "second"));
        QCOMPARE(read(store, account), std::optional<QString>("second"));
        QVERIFY(forget(store, account));
        QCOMPARE(read(store, account), std::nullopt);
        QCOMPARE(read(store, other), std::optional<QString>("other"));
        // Forgetting what is not there is no failure.
        QVERIFY(forget(store, account));
        // Nothing is kept without a user name.
        QVERIFY(!write(store, {"", "", "host"}, "pw"));
        QCOMPARE(read(store, {"", "", "host"}), std::nullopt);
    }

    void distrustedPasswordIsAskedForUntilKeptAgain()
    {
        TPasswordStore store(QStringLiteral("velmora-test"));
        const TAccount account{"user", "", "distrusted-host"};
        QVERIFY(write(store, account, "old"));
        store.Distrust(account.user, account.domain, account.host);
        QCOMPARE(read(store, account), std::nullopt);
        // The keyring still holds it for the next run.
        TPasswordStore nextRun(QStringLiteral("velmora-test"));
        QCOMPARE(read(nextRun, account), std::optional<QString>("old"));
        QVERIFY(write(store, account, "new"));
        QCOMPARE(read(store, account), std::optional<QString>("new"));
    }

    void answersAfterTheStoreIsGone()
    {
        // A read still under way when its store goes never calls back into what is gone.
        bool called = false;
        {
            TPasswordStore store(QStringLiteral("velmora-test"));
            store.Read("user", "", "host", [&](std::optional<QString>) { called = true; });
        }
        TPasswordStore other(QStringLiteral("velmora-test"));
        (void)read(other, {"user", "", "host"});
        QTest::qWait(100);
        QVERIFY(!called);
    }

    // Run with a locked or absent keyring only.
    void unavailableKeyringFindsNothingQuietly()
    {
        TPasswordStore store(QStringLiteral("velmora-test"));
        store.SetTimeout(5000);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!write(store, {"user", "", "host"}, "pw"));
        QCOMPARE(read(store, {"user", "", "host"}), std::nullopt);
        // A locked keyring may well say that it holds nothing to forget; it answers, that is all.
        (void)forget(store, {"user", "", "host"});
        QVERIFY2(timer.elapsed() < 16000, qPrintable(QString::number(timer.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_passwordstore.moc"
