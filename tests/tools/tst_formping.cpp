#include "../mainwindow/TWindowFixture.h"
#include "../session/TTestNetwork.h"
#include "core/TServerTreeModel.h"
#include "mainwindow/widgets/TImageList.h"
#include "tools/ping/TFormPing.h"
#include "tools/ping/TPingCommands.h"
#include "tools/ping/TPingRun.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {
/// Runs `answer` once the next modal dialog is on screen, then makes sure it closes, so that a failed check
/// cannot leave the test waiting in the dialog's event loop.
void whenDialogShows(std::function<void(TFormPing&)> answer)
{
    auto* timer = new QTimer(qApp);
    const QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, deadline] {
        auto* dialog = qobject_cast<TFormPing*>(QApplication::activeModalWidget());
        const bool shown = dialog && dialog->isVisible();
        if (!shown && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (!shown)
            return;
        answer(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start(10);
}

int treeImage(TWindowFixture& f, const QString& name, int role)
{
    const TServerTreeModel& tree = f.Core().Tree;
    const QModelIndex node = tree.ServerNode(f.Element(name)->Number());
    return node.data(role).toInt();
}

QVariant rowState(const TFormPing& dialog, int row)
{
    return dialog.ListViewStatus().topLevelItem(row)->data(TFormPing::ColumnNr, TFormPing::StateRole);
}
} // namespace

/// "Keep alive ping" through the real window, in a network of the test's own: loopback answers, the
/// documentation range never does. The dialog is opened from the ribbon and driven with mouse and keys.
class TestFormPing : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    /// Opens the window over connection files named after their addresses' kind.
    static void open(TWindowFixture& f, const QList<std::pair<QString, QString>>& connections)
    {
        for (const auto& [name, address] : connections)
            QVERIFY(f.Write(name + ".rdp", "full address:s:" + address.toUtf8() + "\r\n"));
        f.Open();
        f.Window().Ribbon().SetTabGroupsVisible(true);
    }

    /// Every connection once, numbered from 1, with its address as stored and no state yet.
    static void checkFreshList(TWindowFixture& f, const TFormPing& dialog)
    {
        const TQVRDElementList& list = *f.Core().List;
        QCOMPARE(dialog.ListViewStatus().topLevelItemCount(), list.Count());
        for (int row = 0; row < list.Count(); ++row) {
            const QTreeWidgetItem* item = dialog.ListViewStatus().topLevelItem(row);
            QCOMPARE(item->text(TFormPing::ColumnNr), QString::number(row + 1));
            QCOMPARE(item->text(TFormPing::ColumnHost), list.At(row)->Name());
            QCOMPARE(item->text(TFormPing::ColumnIP), list.At(row)->RdpFile().FullAddress);
            QVERIFY(!rowState(dialog, row).isValid());
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestFiles::useOwnHome(m_home));
        const QString error = TTestNetwork::Enter();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    /// A run over answering, silent and unusable hosts: each row gets its own picture and reason, a host that
    /// cannot be asked does not stop the others, and the servers that answered show it in the tree.
    void runMarksRowsAndTree()
    {
        TWindowFixture f;
        const QList<std::pair<QString, QString>> hosts = {
            {"answers-v4", "127.0.0.1"}, {"silent", TTestNetwork::SilentV4(9)},  {"port-suffix", "127.0.0.1:3389"},
            {"answers-v6", "::1"},       {"unknown-name", "nosuchhost.invalid"}, {"answers-name", "localhost"},
        };
        open(f, hosts);
        if (QTest::currentTestFailed())
            return;
        f.Window().Ping().Dialog().SetTimeout(500);
        whenDialogShows([&](TFormPing& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Server Keep Alive Ping"));
            checkFreshList(f, dialog);
            QTest::mouseClick(&dialog.StartButton(), Qt::LeftButton);
            QVERIFY(!dialog.StartButton().isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(dialog.StartButton().isEnabled(), 5000);
            const TQVRDElementList& list = *f.Core().List;
            for (int row = 0; row < list.Count(); ++row) {
                const QString name = list.At(row)->Name();
                const QString result = dialog.ListViewStatus().topLevelItem(row)->text(TFormPing::ColumnResult);
                const bool answers = name.startsWith(QStringLiteral("answers"));
                QCOMPARE(rowState(dialog, row).toInt(),
                         answers ? int(TFormPing::ReplyReceived) : int(TFormPing::NoReply));
                if (name == QStringLiteral("port-suffix"))
                    QVERIFY2(result.contains(QStringLiteral("127.0.0.1:3389")), qPrintable(result));
                if (name == QStringLiteral("unknown-name"))
                    QVERIFY2(result.startsWith(QStringLiteral("Cannot look up")), qPrintable(result));
            }
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        });
        f.ClickRibbonButton("acServerPing");
        QVERIFY(!QTest::currentTestFailed());
        // The tree keeps the answer after the dialog has gone.
        for (const auto& [name, address] : hosts) {
            const int expected = name.startsWith(QStringLiteral("answers")) ? int(TImageList::ServerAnswered)
                                                                            : TServerTreeModel::ServerImageIndex;
            QCOMPARE(treeImage(f, name, TItemRoles::ImageIndex), expected);
            QCOMPARE(treeImage(f, name, TItemRoles::SelectedImageIndex),
                     expected == TServerTreeModel::ServerImageIndex ? TServerTreeModel::ServerSelectedImageIndex
                                                                    : expected);
        }
    }

    void cancelEndsAtOnce_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }

    /// Cancel and Escape end a run of hosts that never answer at once, not after their time-outs, and the
    /// dialog shown again lists every connection once, numbered from 1, with no state left from before.
    void cancelEndsAtOnce()
    {
        QFETCH(bool, escape);
        TWindowFixture f;
        QList<std::pair<QString, QString>> hosts;
        for (int i = 0; i < 30; ++i)
            hosts.append({QStringLiteral("silent-%1").arg(i, 2, 10, QLatin1Char('0')), TTestNetwork::SilentV4(i)});
        open(f, hosts);
        if (QTest::currentTestFailed())
            return;
        QElapsedTimer clock;
        whenDialogShows([&](TFormPing& dialog) {
            QTest::mouseClick(&dialog.StartButton(), Qt::LeftButton);
            QTRY_COMPARE(rowState(dialog, 29).toInt(), int(TFormPing::RequestUnderWay));
            clock.start();
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(&dialog.CancelButton(), Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
            QVERIFY(!dialog.Run().Running());
            QCOMPARE(dialog.Run().Echo().Pending(), 0);
            QVERIFY(dialog.StartButton().isEnabled());
        });
        f.ClickRibbonButton("acServerPing");
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));

        whenDialogShows([&](TFormPing& dialog) { checkFreshList(f, dialog); });
        f.ClickRibbonButton("acServerPing");
    }

    /// With no connections the list is empty and "Start" only disables and enables itself again.
    void noConnections()
    {
        TWindowFixture f;
        open(f, {});
        whenDialogShows([&](TFormPing& dialog) {
            QCOMPARE(dialog.ListViewStatus().topLevelItemCount(), 0);
            QTest::mouseClick(&dialog.StartButton(), Qt::LeftButton);
            QVERIFY(!dialog.StartButton().isEnabled());
            QTRY_VERIFY(dialog.StartButton().isEnabled());
        });
        f.ClickRibbonButton("acServerPing");
    }
};

QTEST_MAIN(TestFormPing)
#include "tst_formping.moc"
