#include "../mainwindow/TServerTreeInput.h"
#include "../mainwindow/TWindowFixture.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "tools/options/TFormOptions.h"
#include "tools/servertasks/TServerTaskGrid.h"
#include "tools/servertasks/TServerTasks.h"

#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>

namespace {
/// A program that writes each argument it gets, followed by a NUL byte, to the file "argv" beside itself.
bool writeRecorder(const QString& path)
{
    return TestFiles::write(path, "#!/bin/sh\nfor a; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/argv\"\n") &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList recorded(const QString& folder)
{
    QStringList arguments = QString::fromUtf8(TestFiles::read(folder + "/argv")).split(QChar(0));
    arguments.removeLast();
    return arguments;
}

/// The items of a menu as they read on screen.
QStringList shown(const QMenu& menu)
{
    QStringList items;
    for (const QAction* action : menu.actions())
        items.append(action->iconText());
    return items;
}
} // namespace

/// Server tasks from the server popup, clicked as a person clicks them: the submenu made anew on every
/// popup, the task run with the connection's address as one argument that no shell sees, and the task grid's
/// buttons and keys.
class TestServerTasks : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programs;

    static TFormMain& open(TWindowFixture& f, const QByteArray& address = "10.0.0.5")
    {
        [&] {
            QVERIFY(f.Write("web.rdp", "full address:s:" + address + "\r\n"));
            QVERIFY(f.Write("Prod/db.rdp", "full address:s:db.example\r\n"));
        }();
        TFormMain& window = f.Open();
        window.ServerTree().FullExpand();
        return window;
    }

    /// Right-clicks the node, opens "Server Tasks" and clicks the task.
    static void runFromPopup(TWindowFixture& f, const QString& path, const QString& task)
    {
        QMenu* popup = TServerTreeInput::PopupOn(f, path);
        QVERIFY(popup);
        auto* tasks = popup->findChild<QMenu*>("mitServerTasks");
        TViewInput::ClickItemByCaption(*popup, "Server Tasks");
        QTRY_VERIFY(tasks->isVisible());
        TViewInput::ClickItemByCaption(*tasks, task);
        QTRY_VERIFY(!popup->isVisible());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(writeRecorder(m_programs.filePath("record")));
    }

    void menuIsMadeAnewOnEveryPopup()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        QMenu* popup = TServerTreeInput::PopupOn(f, "/web");
        QVERIFY(popup);
        auto* tasks = popup->findChild<QMenu*>("mitServerTasks");
        QCOMPARE(shown(*tasks), (QStringList{"Ping", "Ping Continuously (ping -t)", "Trace Route", "Pathping",
                                             "Terminal Session Info"}));
        popup->close();

        // A name with "&" shows as it is; a row without a name is no task; two of one name are both offered.
        f.Core().Options.ServerTasks = {{"Save & check", "x"}, {"", "y"}, {"Dup", "a"}, {"Dup", "b"}};
        QVERIFY(TServerTreeInput::PopupOn(f, "/Prod"));
        QCOMPARE(shown(*tasks), (QStringList{"Save & check", "Dup", "Dup"}));
        popup->close();
        f.Core().Options.ServerTasks.clear();
        QVERIFY(TServerTreeInput::PopupOn(f, "/web"));
        QVERIFY(tasks->actions().isEmpty());
        popup->close();

        // The tags tree shares the popup, and the popup is made anew for it too.
        f.Core().Options.ServerTasks = {{"From tags", "x"}};
        auto* tagsTree = window.findChild<QTreeView*>("TreeViewTags");
        const QPoint at(5, 5);
        QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, tagsTree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tagsTree->viewport(), &menuAt);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(shown(*tasks), QStringList{"From tags"});
        popup->close();
        window.close();
    }

    void addressIsOneArgumentThatNoShellSees_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("host with port") << QByteArray("srv01:3390");
        QTest::newRow("command list") << QByteArray("x; touch PWNED");
        QTest::newRow("command substitution") << QByteArray("$(touch PWNED)");
        QTest::newRow("backquotes") << QByteArray("`touch PWNED`");
        QTest::newRow("blank") << QByteArray("a b");
        QTest::newRow("quotes and redirection") << QByteArray("\"a\" 'b' > PWNED");
    }

    void addressIsOneArgumentThatNoShellSees()
    {
        QFETCH(QByteArray, address);
        TWindowFixture f;
        QTemporaryDir work;
        // Where a command smuggled in by the address would leave its mark.
        address.replace("PWNED", work.filePath("pwned").toUtf8());
        QVERIFY(writeRecorder(work.filePath("record")));
        TFormMain& window = open(f, address);
        f.Core().Options.ServerTasks = {
            {"Record", QStringLiteral("\"%1\" before %IP% --host=%IP%").arg(work.filePath("record"))}};
        runFromPopup(f, "/web", "Record");
        QTRY_VERIFY(QFile::exists(work.filePath("argv")));
        QCOMPARE(recorded(work.path()),
                 (QStringList{"before", QString::fromUtf8(address), "--host=" + QString::fromUtf8(address)}));
        QVERIFY(!QFile::exists(work.filePath("pwned")));
        QVERIFY(f.Prompt.messages.isEmpty());
        window.close();
    }

    void addressLikeAnOptionIsRefused()
    {
        TWindowFixture f;
        QTemporaryDir work;
        QVERIFY(writeRecorder(work.filePath("record")));
        TFormMain& window = open(f, "-oProxyCommand=touch " + work.filePath("pwned").toUtf8());
        f.Core().Options.ServerTasks = {{"Record", work.filePath("record") + " %IP%"}};
        runFromPopup(f, "/web", "Record");
        QTRY_COMPARE(f.Prompt.messages.size(), 1);
        QVERIFY(f.Prompt.messages.first().contains("begins with \"-\""));
        QVERIFY(!QFile::exists(work.filePath("argv")));
        window.close();
    }

    void folderSelectedRunsNothing()
    {
        TWindowFixture f;
        QTemporaryDir work;
        QVERIFY(writeRecorder(work.filePath("record")));
        TFormMain& window = open(f);
        f.Core().Options.ServerTasks = {{"Record", work.filePath("record") + " %IP%"}};
        runFromPopup(f, "/Prod", "Record");
        QTest::qWait(300); // a started program would have written by now
        QVERIFY(!QFile::exists(work.filePath("argv")));
        QVERIFY(f.Prompt.messages.isEmpty());
        window.close();
    }

    void defaultTaskRunsInATerminalThatStaysOpen()
    {
        TWindowFixture f;
        QTemporaryDir bin;
        // The desktop's terminal is xterm; both it and ping are recorders here.
        QVERIFY(writeRecorder(bin.filePath("xterm")));
        QVERIFY(QFile::link(bin.filePath("xterm"), bin.filePath("x-terminal-emulator")));
        QVERIFY(writeRecorder(bin.filePath("ping")));
        TFormMain& window = open(f);
        auto* tasks = window.findChild<TServerTasks*>();
        tasks->FindProgram = [path = bin.path()](const QString& program) {
            return TServerTaskRunner::FindProgram(program, {path});
        };
        runFromPopup(f, "/web", "Ping");
        QTRY_VERIFY(QFile::exists(bin.filePath("argv")));
        QCOMPARE(recorded(bin.path()), (QStringList{"-hold", "-e", "ping", "-c", "4", "10.0.0.5"}));

        // Without the program the task needs, the user learns which one and where it comes from.
        runFromPopup(f, "/web", "Pathping");
        QTRY_COMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages.first().contains("\"mtr\"") && f.Prompt.messages.first().contains("mtr-tiny"),
                 qPrintable(f.Prompt.messages.first()));
        window.close();
    }

    void gridButtonsMoveTasks()
    {
        TestPrompt prompt;
        TFormOptions dialog(prompt, m_programs.path());
        TOptions options;
        options.ServerTasks = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
        TLogEventTable events;
        dialog.LoadOptions(options, events);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto& pages = *dialog.findChild<QListWidget*>("PageList");
        QTest::mouseClick(pages.viewport(), Qt::LeftButton, {}, pages.visualItemRect(pages.item(1)).center());
        auto* up = dialog.findChild<QToolButton*>("spbServerTaskUp");
        auto* down = dialog.findChild<QToolButton*>("spbServerTaskDown");
        QVERIFY(up->isVisible() && down->isVisible());
        TServerTaskGrid& grid = dialog.TaskGrid();
        const auto order = [&grid] {
            QString all;
            for (const TServerTask& task : grid.Tasks())
                all += task.Name + task.Command;
            return all;
        };
        grid.setCurrentCell(0, 1);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(order(), QStringLiteral("b2a1c3"));
        QCOMPARE(grid.currentRow(), 1);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(grid.currentRow(), 2);
        // The row below the last task holds none: nothing moves.
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(order(), QStringLiteral("b2c3a1"));
        QCOMPARE(grid.currentRow(), 2);
        // Up does what its arrow says, down to the first row.
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(order(), QStringLiteral("b2a1c3"));
        QCOMPARE(grid.currentRow(), 1);
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(order(), QStringLiteral("a1b2c3"));
        QCOMPARE(grid.currentRow(), 0);
        // The empty row does not climb among the tasks.
        grid.setCurrentCell(3, 0);
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(grid.currentRow(), 3);
        QCOMPARE(order(), QStringLiteral("a1b2c3"));
        // What the buttons did is what OK stores.
        dialog.SaveOptions(options);
        QCOMPARE(options.ServerTasks, (QList<TServerTask>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    }

    void gridArrowKeys_data()
    {
        QTest::addColumn<QStringList>("names"); // the rows' names; "" for an empty row
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");
        QTest::newRow("down on the last row adds an empty row and moves into it")
            << QStringList{"a", ""} << 1 << int(Qt::Key_Down) << 3 << 2;
        QTest::newRow("down on another row only moves") << QStringList{"a", ""} << 0 << int(Qt::Key_Down) << 2 << 1;
        QTest::newRow("up on an empty second-to-last row takes the empty last one and stays")
            << QStringList{"a", "", ""} << 1 << int(Qt::Key_Up) << 2 << 1;
        QTest::newRow("a task in the last row is never taken")
            << QStringList{"a", "", "c"} << 1 << int(Qt::Key_Up) << 3 << 0;
        QTest::newRow("up on a task only moves") << QStringList{"a", "b", ""} << 1 << int(Qt::Key_Up) << 3 << 0;
    }

    void gridArrowKeys()
    {
        QFETCH(QStringList, names);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, rows);
        QFETCH(int, current);
        TServerTaskGrid grid;
        grid.SetTasks({}, 80, 80);
        grid.setRowCount(int(names.size()));
        for (int row = 0; row < int(names.size()); ++row)
            grid.setItem(row, 0, new QTableWidgetItem(names[row]));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentCell(start, 0);
        QTest::keyClick(&grid, Qt::Key(key));
        QCOMPARE(grid.rowCount(), rows);
        QCOMPARE(grid.currentRow(), current);
    }

    void gridRowsMoveByDraggingTheirHeader()
    {
        TServerTaskGrid grid;
        grid.SetTasks({{"a", "1"}, {"b", "2"}, {"c", "3"}}, 80, 80);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView& header = *grid.verticalHeader();
        const auto middle = [&header](int row) {
            return QPoint(header.width() / 2, header.sectionViewportPosition(row) + header.sectionSize(row) / 2);
        };
        QTest::mousePress(header.viewport(), Qt::LeftButton, {}, middle(0));
        QTest::mouseMove(header.viewport(), middle(1));
        // Let go in the lower half of the last row: the row goes below it.
        const QPoint below = middle(2) + QPoint(0, header.sectionSize(2) / 4);
        QTest::mouseMove(header.viewport(), below);
        QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, below);
        QStringList names;
        for (const TServerTask& task : grid.Tasks())
            names.append(task.Name);
        QCOMPARE(names, (QStringList{"b", "c", "a"}));
        // The rows themselves moved: the header shows them in their own order again.
        QCOMPARE(header.logicalIndex(0), 0);
        QCOMPARE(grid.item(2, 1)->text(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestServerTasks)
#include "tst_servertasks.moc"
