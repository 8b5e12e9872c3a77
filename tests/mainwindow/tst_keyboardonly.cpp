#include "../TestDialogs.h"
#include "TWindowFixture.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/sessions/TSessionPages.h"
#include "persist/TIniFile.h"
#include "session/TFrameRDP.h"
#include "tools/about/TFormInfo.h"
#include "tools/options/TFormOptions.h"

#include <QApplication>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

namespace {
using I = TFakeRdpClient::Input;

// X11 key codes of a PC keyboard, as the display reports them, and the scancodes the session gets for them.
constexpr quint32 kControlL = 37;
constexpr quint32 kAltL = 64;
constexpr quint32 kHome = 110;
constexpr quint32 kF12 = 96;
constexpr quint16 kControlScancode = 0x1D;
constexpr quint16 kAltScancode = 0x38;

TFakeRdpClient* clientOf(TWindowFixture& f, const QString& name)
{
    const TElementSession* session = TSessionPages::ExistingSession(*f.Element(name));
    return session ? qobject_cast<TFakeRdpClient*>(session->Client()) : nullptr;
}

TFrameRDP* frameOf(TWindowFixture& f, const QString& name)
{
    const TElementSession* session = TSessionPages::ExistingSession(*f.Element(name));
    return session ? session->FrameRDP() : nullptr;
}

/// Connects the servers (their sessions report "connected" at once) and leaves the last one's tab in front.
void connectAll(TWindowFixture& f, const QStringList& names)
{
    for (const QString& name : names) {
        QVERIFY(f.Window().Selection().SelectServerNode(f.Element(name)));
        f.Trigger("acServerConnect");
        QVERIFY(clientOf(f, name));
        clientOf(f, name)->Emit(TClientEvent::Connected);
    }
}

/// A key as the display delivers it, native key code included, to whatever widget has the focus at that moment.
void platformKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 keycode)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QKeyEvent event(type, key, modifiers, keycode, 0, 0);
    QApplication::sendEvent(focus, &event);
}

/// Presses the modifiers one after the other, then the key, and lets go in the reverse order.
void platformChord(const QList<std::pair<Qt::Key, quint32>>& modifiers, int key, quint32 keycode)
{
    Qt::KeyboardModifiers held;
    for (const auto& [modifier, code] : modifiers) {
        platformKey(QEvent::KeyPress, modifier, held, code);
        held |= modifier == Qt::Key_Control ? Qt::ControlModifier : Qt::AltModifier;
    }
    platformKey(QEvent::KeyPress, key, held, keycode);
    platformKey(QEvent::KeyRelease, key, held, keycode);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
        held &= ~(it->first == Qt::Key_Control ? Qt::ControlModifier : Qt::AltModifier);
        platformKey(QEvent::KeyRelease, it->first, held, it->second);
    }
}

QList<I> keysOnly(const QList<I>& inputs)
{
    QList<I> keys;
    for (const I& input : inputs) {
        if (input.kind == I::Key)
            keys.append(input);
    }
    return keys;
}
} // namespace

/// The window without a mouse: the release key out of a session, the keys between the pages, the ribbon's
/// keys and the option that sets the release key.
class TestKeyboardOnly : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void releaseKeyLeavesTheSessionUnseen_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("keycode");
        QTest::addColumn<bool>("releases");
        QTest::newRow("default Ctrl+Alt+Home") << QStringLiteral("Ctrl+Alt+Home") << int(Qt::Key_Home) << kHome << true;
        QTest::newRow("changed key releases") << QStringLiteral("Ctrl+Alt+F12") << int(Qt::Key_F12) << kF12 << true;
        QTest::newRow("old key after a change is the server's")
            << QStringLiteral("Ctrl+Alt+F12") << int(Qt::Key_Home) << kHome << false;
        QTest::newRow("no release key: every key is the server's") << QString() << int(Qt::Key_Home) << kHome << false;
    }
    void releaseKeyLeavesTheSessionUnseen()
    {
        QFETCH(QString, option);
        QFETCH(int, key);
        QFETCH(quint32, keycode);
        QFETCH(bool, releases);
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        TFormMain& window = f.Open();
        connectAll(f, {"a"});
        f.Core().Options.ReleaseKey = option;
        TFrameRDP* frame = frameOf(f, "a");
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(frame->hasFocus());
        TFakeRdpClient* client = clientOf(f, "a");
        client->Inputs.clear();

        platformChord({{Qt::Key_Control, kControlL}, {Qt::Key_Alt, kAltL}}, key, keycode);

        const QList<I> keys = keysOnly(client->Inputs);
        if (releases) {
            QTRY_VERIFY(window.Pages().tabBar()->hasFocus());
            // Ctrl and Alt went down before anyone could know a chord was coming; they come up again at once,
            // and the chord's own key never reaches the server, neither down nor up.
            QCOMPARE(keys.size(), 4);
            QCOMPARE(keys[0], (I{I::Key, kControlScancode, 0, 1}));
            QCOMPARE(keys[1], (I{I::Key, kAltScancode, 0, 1}));
            QCOMPARE(QSet<quint32>({keys[2].a, keys[3].a}), QSet<quint32>({kControlScancode, kAltScancode}));
            QVERIFY(keys[2].c == 0 && keys[3].c == 0);
        } else {
            QVERIFY(frame->hasFocus());
            QCOMPARE(keys.size(), 6);
        }
        window.close();
    }

    void releaseKeyByQtTestAndFromFullScreen()
    {
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        TFormMain& window = f.Open();
        connectAll(f, {"a"});
        TFrameRDP* frame = frameOf(f, "a");
        frame->setFocus();
        QTRY_VERIFY(frame->hasFocus());
        // The window's own keys (F5 refreshes) and a chord close to the release key belong to the session; the
        // release key takes the keyboard to the page headers...
        QSignalSpy refreshed(f.Action("acRefresh"), &QAction::triggered);
        QTest::keyClick(frame, Qt::Key_F5);
        QTest::keyClick(frame, Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(frame->hasFocus());
        QCOMPARE(refreshed.size(), 0);
        QTest::keyClick(frame, Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(window.Pages().tabBar()->hasFocus());

        // ...and from there Tab leads back into the session below them.
        QTest::keyClick(window.Pages().tabBar(), Qt::Key_Tab);
        QTRY_VERIFY(frame->hasFocus());

        clientOf(f, "a")->SetFullScreen(true);
        QTRY_VERIFY(frame->IsFullScreen() && frame->window()->isFullScreen());
        frame->activateWindow();
        frame->setFocus();
        QTest::keyClick(frame, Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(!frame->IsFullScreen());
        QVERIFY(!clientOf(f, "a")->FullScreen());
        QCOMPARE(frame->window(), &window);
        QTRY_VERIFY(window.Pages().tabBar()->hasFocus());
        window.close();
    }

    void keysSwitchPagesOutsideASession_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("step");
        QTest::newRow("Ctrl+PgDown") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << -1;
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
        QTest::newRow("Ctrl+Shift+Backtab")
            << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
    }
    void keysSwitchPagesOutsideASession()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, step);
        TWindowFixture f;
        for (const char* name : {"a", "b", "c"})
            QVERIFY(f.Write(QStringLiteral("%1.rdp").arg(QLatin1String(name)), "full address:s:x\r\n"));
        TFormMain& window = f.Open();
        connectAll(f, {"a", "b", "c"});
        QTabWidget& pages = window.Pages();
        // A session that ended keeps its tab hidden: the keys pass over it.
        clientOf(f, "b")->Emit(TClientEvent::Disconnected, 1);
        QTRY_VERIFY(!pages.isTabVisible(f.TabOf("b")));
        // Pages in order: Overview, LOG, a, (b hidden), c.
        const QList<int> order{0, 1, f.TabOf("a"), f.TabOf("c")};
        pages.setCurrentIndex(f.TabOf("a"));
        window.ServerTree().setFocus();
        QTRY_VERIFY(window.ServerTree().hasFocus());
        int at = 2;
        for (int press = 0; press < 5; ++press) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            at = ((at + step) % int(order.size()) + int(order.size())) % int(order.size());
            QCOMPARE(pages.currentIndex(), order[at]);
        }

        // In a session the same key is the server's: the page stays.
        pages.setCurrentIndex(f.TabOf("c"));
        TFrameRDP* frame = frameOf(f, "c");
        frame->setFocus();
        QTRY_VERIFY(frame->hasFocus());
        QTest::keyClick(frame, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(pages.currentIndex(), f.TabOf("c"));
        window.close();
    }

    void ribbonTabsAnswerAltAndTheirButtonsTab()
    {
        TWindowFixture f;
        TFormMain& window = f.Open();
        window.Ribbon().SetTabGroupsVisible(true);
        window.ServerTree().setFocus();
        QTRY_VERIFY(window.ServerTree().hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
        QCOMPARE(window.Ribbon().ActiveTab(), 3);
        auto* header = qobject_cast<QToolButton*>(QApplication::focusWidget());
        QVERIFY(header);
        QCOMPARE(header->text(), QStringLiteral("Help"));
        QTest::keyClick(header, Qt::Key_Tab);
        auto* info = qobject_cast<QToolButton*>(QApplication::focusWidget());
        QVERIFY(info && info->defaultAction());
        QCOMPARE(info->defaultAction()->objectName(), QStringLiteral("acInfo"));
        bool shown = false;
        TestDialogs::WhenDialogShows([&shown](QWidget& dialog) {
            shown = qobject_cast<TFormInfo*>(&dialog) != nullptr;
            static_cast<QDialog&>(dialog).reject();
        });
        QTest::keyClick(info, Qt::Key_Space);
        QTRY_VERIFY(shown);
        // The keys go to the window once the box has handed the focus back, not to the box on its way out.
        window.activateWindow();
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &window);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
        QCOMPARE(window.Ribbon().ActiveTab(), 1);
        // Without the groups on show they come in a popup from the header, the keyboard on its first command.
        window.Ribbon().SetTabGroupsVisible(false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        QCOMPARE(window.Ribbon().ActiveTab(), 2);
        QTRY_VERIFY(window.Ribbon().GroupsPopupShowing());
        auto* import = qobject_cast<QToolButton*>(QApplication::focusWidget());
        QVERIFY(import && import->defaultAction());
        QCOMPARE(import->defaultAction()->objectName(), QStringLiteral("acImport"));
        window.close();
    }

    /// The release key is set on the Extras page with keys only; Tab leaves the field instead of being taken.
    void releaseKeyIsSetInTheOptions()
    {
        TWindowFixture f;
        TFormMain& window = f.Open();
        bool worked = false;
        TestDialogs::WhenDialogShows([&worked](QWidget& modal) {
            auto& pageList = TestDialogs::Child<QListWidget>(modal, "PageList");
            pageList.setFocus();
            QTest::keyClick(&pageList, Qt::Key_Down);
            auto& edit = TestDialogs::Child<QKeySequenceEdit>(modal, "edtReleaseKey");
            QTRY_VERIFY(edit.isVisible());
            QCOMPARE(edit.keySequence(), QKeySequence(QStringLiteral("Ctrl+Alt+Home")));
            edit.setFocus();
            QTRY_VERIFY(edit.hasFocus() || edit.isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);
            QCOMPARE(edit.keySequence(), QKeySequence(QStringLiteral("Ctrl+Alt+F12")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(edit.keySequence(), QKeySequence(QStringLiteral("Ctrl+Alt+F12")));
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnDefaultReleaseKey"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            worked = true;
        });
        f.Trigger("acOptions");
        QTRY_VERIFY(worked);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(f.Core().Options.ReleaseKey, QStringLiteral("Ctrl+Alt+F12"));
        QCOMPARE(TIniFile(f.StartDir() + "qvrd.ini").ReadString("OPTIONS", "ReleaseKey", "<missing>"),
                 QStringLiteral("Ctrl+Alt+F12"));
        window.close();
    }
};

QTEST_MAIN(TestKeyboardOnly)
#include "tst_keyboardonly.moc"
