#include "../TestKeyring.h"
#include "TServerTreeInput.h"
#include "TWindowFixture.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "session/TPasswordStore.h"

#include <QMenu>

// Runs under tests/with-keyring.sh: the keyring is the test's own.
namespace {
using TestKeyring::TAccount;

const TAccount kWeb{"admin", "", "10.0.0.5"};
const TAccount kDb{"admin", "CORP", "db.example"};

std::optional<QString> kept(const TAccount& a)
{
    TPasswordStore store(QStringLiteral("Velmora"));
    return TestKeyring::read(store, a);
}

void keep(const TAccount& a, const QString& password)
{
    TPasswordStore store(QStringLiteral("Velmora"));
    if (!TestKeyring::write(store, a, password))
        qFatal("the keyring did not keep a password");
}
} // namespace

/// "Forget password" and Delete Server in the real window, against a real keyring.
class TestForgetPassword : public QObject
{
    Q_OBJECT

    /// web.rdp and its copy log on as the same account; Prod/db.rdp as another.
    static TFormMain& open(TWindowFixture& f)
    {
        const QByteArray web = "full address:s:10.0.0.5\r\nusername:s:admin\r\n";
        if (!f.Write("web.rdp", web) || !f.Write("web copy.rdp", web) ||
            !f.Write("Prod/db.rdp", "full address:s:DB.example\r\nusername:s:admin\r\ndomain:s:CORP\r\n"))
            qFatal("cannot write the connections");
        TFormMain& window = f.Open();
        window.ServerTree().FullExpand();
        keep(kWeb, "web password");
        keep(kDb, "db password");
        return window;
    }

    /// Selects the node with a click, then opens the tree's popup menu on it with the right mouse button.
    static QMenu* popupOn(TWindowFixture& f, const QString& path)
    {
        TServerTreeView& tree = f.Window().ServerTree();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(f.Node(path)).center());
        return TServerTreeInput::PopupOn(f, path);
    }

    /// Selects the node with a click and deletes it with the Delete key (the question answered yes).
    static void deleteWithTheKey(TWindowFixture& f, const QString& path)
    {
        TServerTreeView& tree = f.Window().ServerTree();
        tree.FullExpand();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(f.Node(path)).center());
        QCOMPARE(f.Core().Tree.GetNodePath(tree.currentIndex()), path);
        QTest::keyClick(&tree, Qt::Key_Delete);
        QTRY_VERIFY(!f.Node(path).isValid());
    }

    static QAction* item(QMenu& menu, const QString& caption)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    }

private Q_SLOTS:
    void forgetFromThePopupMenu()
    {
        TWindowFixture f;
        TFormMain& window = open(f);

        // A folder has no password to forget.
        QMenu* popup = popupOn(f, "/Prod");
        QVERIFY(popup);
        QAction* forget = item(*popup, "Forget password");
        QVERIFY(forget);
        QVERIFY(!forget->isEnabled());
        popup->close();

        popup = popupOn(f, "/Prod/db");
        QVERIFY(popup && forget->isEnabled());
        const QPoint at = popup->actionGeometry(forget).center();
        QTest::mouseMove(popup, at);
        QTest::mouseClick(popup, Qt::LeftButton, {}, at);
        QTRY_VERIFY(!popup->isVisible());
        // The address is the file's ("DB.example"): host names count without case.
        QTRY_COMPARE_WITH_TIMEOUT(kept(kDb), std::nullopt, 10000);
        QCOMPARE(kept(kWeb), std::optional<QString>("web password"));
        QVERIFY(f.Prompt.messages.isEmpty());
        window.close();
    }

    void deleteServerForgetsAPasswordNoOtherConnectionUses()
    {
        TWindowFixture f;
        open(f);
        f.Prompt.answer = true;

        // Another connection still logs on as web's account: its password stays.
        deleteWithTheKey(f, "/web");
        QTest::qWait(200);
        QCOMPARE(kept(kWeb), std::optional<QString>("web password"));

        deleteWithTheKey(f, "/Prod/db");
        QTRY_COMPARE_WITH_TIMEOUT(kept(kDb), std::nullopt, 10000);

        // The last connection of the account goes: so does its password.
        deleteWithTheKey(f, "/web copy");
        QTRY_COMPARE_WITH_TIMEOUT(kept(kWeb), std::nullopt, 10000);
        QVERIFY(f.Prompt.messages.isEmpty());
        f.Window().close();
    }
};

QTEST_MAIN(TestForgetPassword)
#include "tst_forgetpassword.moc"
