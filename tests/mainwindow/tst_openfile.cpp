/*
 * Tests how the window handles connection files passed to it from outside.
 * TOpenFileTarget::Resolve is tested alone on a temporary tree holding a catalogue root, a
 * symbolic link to it, look-alike neighbours, a folder, a pipe and a text file. The other tests
 * open files through the window's OpenFiles(). Catalogue files select their node and connect once,
 * and outside files prompt to be added and open as the copy or the file itself. Unreadable files
 * are reported without a client, requests wait for a modal dialog to close, and an empty path
 * brings a hidden window back.
 */
#include "TWindowFixture.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/sessions/TOpenFileCommand.h"
#include "mainwindow/sessions/TOpenFileTarget.h"
#include "mainwindow/sessions/TSessionPages.h"

#include <QDialog>
#include <QTabBar>

#include <sys/stat.h>

namespace {
// Returns the fake client of the element's session, or null when the element is null, it has no
// session, or its client is not a TFakeRdpClient.
TFakeRdpClient* clientOf(const TQVRDElement* element)
{
    const TElementSession* session = element ? TSessionPages::ExistingSession(*element) : nullptr;
    return session ? qobject_cast<TFakeRdpClient*>(session->Client()) : nullptr;
}
} // namespace

/// Connection files handed to the running window from outside: the catalogue's are connected as a double
/// click in the tree would, others are opened as they are and may be added.
class TestOpenFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whereAFileBelongs_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("inCatalogue");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        // Each row gives the path handed in and the expected outcome, both relative to the
        // temporary base: whether the file lies in the catalogue and its resolved path, or else a
        // fragment of the error.
        QTest::newRow("in the catalogue") << "Connections/Prod/web.rdp" << true << "Connections/Prod/web.rdp"
                                          << "";
        QTest::newRow("in the catalogue by a detour")
            << "elsewhere/../Connections/Prod/web.rdp" << true << "Connections/Prod/web.rdp"
            << "";
        QTest::newRow("through a link to the root folder") << "link/Prod/web.rdp" << true << "Connections/Prod/web.rdp"
                                                           << "";
        QTest::newRow("elsewhere") << "elsewhere/x.rdp" << false << "elsewhere/x.rdp"
                                   << "";
        // Connections2 starts with the root's name yet is expected outside, so membership has to
        // follow folder boundaries; its upper-case .RDP extension is still accepted.
        QTest::newRow("a neighbour whose name begins like the root's")
            << "Connections2/y.RDP" << false << "Connections2/y.RDP"
            << "";
        QTest::newRow("missing") << "elsewhere/gone.rdp" << false << ""
                                 << "does not exist";
        QTest::newRow("a folder") << "elsewhere/folder.rdp" << false << ""
                                  << "is not a file";
        QTest::newRow("a pipe, which would never end reading") << "elsewhere/pipe.rdp" << false << ""
                                                               << "is not a file";
        QTest::newRow("another kind of file") << "elsewhere/notes.txt" << false << ""
                                              << "not a connection file";
    }
    void whereAFileBelongs()
    {
        QFETCH(QString, given);
        QFETCH(bool, inCatalogue);
        QFETCH(QString, path);
        QFETCH(QString, error);
        QTemporaryDir base;
        const QString root = base.filePath(QStringLiteral("Connections"));
        // Writing inner.rdp makes folder.rdp a directory, the case expected to fail as not a file.
        for (const char* file : {"Connections/Prod/web.rdp", "elsewhere/x.rdp", "Connections2/y.RDP",
                                 "elsewhere/notes.txt", "elsewhere/folder.rdp/inner.rdp"})
            QVERIFY(TestFiles::write(base.filePath(QLatin1String(file)), "full address:s:x\r\n"));
        // Creates the named pipe with owner-only permissions; mkfifo returns 0 on success.
        QVERIFY(::mkfifo(QFile::encodeName(base.filePath(QStringLiteral("elsewhere/pipe.rdp"))).constData(), 0600) ==
                0);
        // A symbolic link named link points at the root, so link/Prod/web.rdp reaches the
        // catalogue file.
        QVERIFY(QFile::link(root, base.filePath(QStringLiteral("link"))));

        TExpected<TOpenFileTarget> target = TOpenFileTarget::Resolve(base.filePath(given), root);
        // Success is expected exactly when the row gives no error; the target's error is printed
        // on failure.
        QVERIFY2(target.ok() == error.isEmpty(), qPrintable(target.error()));
        if (!target) {
            QVERIFY2(target.error().contains(error), qPrintable(target.error()));
            return;
        }
        QCOMPARE(target->InCatalogue, inCatalogue);
        QCOMPARE(target->Path, base.filePath(path));
    }

    void fileOfTheCatalogueIsSelectedAndConnected()
    {
        TWindowFixture f;
        QVERIFY(f.Write("db.rdp", "full address:s:db\r\n"));
        QVERIFY(f.Write("Prod/web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        // A folder is selected: the commands of a server are off until the file's server is selected.
        window.ServerTree().setCurrentIndex(f.Node("/Prod"));

        // The result is awaited with QTRY, polling until the element has a fake client.
        window.OpenFiles().Open(f.Root() + "Prod/web.rdp");
        QTRY_VERIFY(clientOf(f.Element("web")));
        QCOMPARE(clientOf(f.Element("web"))->ConnectCalls, 1);
        QCOMPARE(window.ServerTree().currentIndex(), f.Node("/Prod/web"));
        QCOMPARE(window.Pages().currentIndex(), f.TabOf("web"));

        // Connected, it is shown again, not connected a second time.
        clientOf(f.Element("web"))->Emit(TClientEvent::Connected);
        // Another tab is made current so that the second Open has to bring the session's tab back.
        window.Pages().setCurrentIndex(0);
        window.OpenFiles().Open(f.Root() + "Prod/web.rdp");
        QTRY_COMPARE(window.Pages().currentIndex(), f.TabOf("web"));
        QCOMPARE(clientOf(f.Element("web"))->ConnectCalls, 1);

        // A file put there since the tree was read is found all the same.
        QVERIFY(f.Write("Prod/new.rdp", "full address:s:new\r\n"));
        window.OpenFiles().Open(f.Root() + "Prod/new.rdp");
        QTRY_VERIFY(f.Element("new") && clientOf(f.Element("new")));
        QCOMPARE(window.ServerTree().currentIndex(), f.Node("/Prod/new"));
        // Neither the catalogue file nor the new one raises a question or a message.
        QVERIFY(f.Prompt.questions.isEmpty());
        QVERIFY(f.Prompt.messages.isEmpty());
        window.close();
    }

    void fileElsewhereOpensAsItIs_data()
    {
        QTest::addColumn<bool>("add");
        QTest::newRow("added") << true;
        QTest::newRow("not added") << false;
    }
    void fileElsewhereOpensAsItIs()
    {
        QFETCH(bool, add);
        TWindowFixture f;
        QVERIFY(f.Write("db.rdp", "full address:s:db\r\n"));
        QTemporaryDir downloads;
        const QString file = downloads.filePath(QStringLiteral("far.rdp"));
        // Written by another program: what it wrote reaches the catalogue unchanged.
        const QByteArray bytes = "screen mode id:i:1\nfull address:s:far\nsome other key:s:kept\n";
        QVERIFY(TestFiles::write(file, bytes));
        TFormMain& window = f.Open();
        // The fixture's prompt answers the add question with this value.
        f.Prompt.answer = add;

        window.OpenFiles().Open(file);
        // Exactly one question is asked, beginning with "Add connection|" followed by the quoted
        // source path.
        QTRY_COMPARE(f.Prompt.questions.size(), 1);
        QVERIFY2(f.Prompt.questions[0].startsWith("Add connection|\"" + file + '"'), qPrintable(f.Prompt.questions[0]));
        // Once added, the element is found under the copy's path in the root; otherwise it is
        // found under the downloaded file's own path.
        TQVRDElement* opened = f.Core().List->FindByFileName(add ? f.Root() + "far.rdp" : file);
        QVERIFY(opened);
        QVERIFY(clientOf(opened));
        QCOMPARE(clientOf(opened)->ConnectCalls, 1);
        QCOMPARE(clientOf(opened)->Settings().Server, QStringLiteral("far"));
        // The session's tab is found through the element's TabSheet; it must be current and
        // captioned with the server name from the file.
        const int tab = window.Pages().indexOf(qobject_cast<QWidget*>(opened->TabSheet));
        QCOMPARE(window.Pages().currentIndex(), tab);
        QCOMPARE(window.Pages().tabText(tab), QStringLiteral("far"));
        // The source file keeps its exact bytes, including the unknown key, in both cases.
        QCOMPARE(TestFiles::read(file), bytes);
        if (add) {
            QCOMPARE(TestFiles::read(f.Root() + "far.rdp"), bytes);
            // The tree shows the copy, and the session that runs is the copy's.
            QCOMPARE(window.ServerTree().currentIndex(), f.Node("/far"));
            QCOMPARE(f.Core().List->FindByFileName(file), nullptr);
        } else {
            QVERIFY(!QFileInfo::exists(f.Root() + "far.rdp"));
            QVERIFY(!f.Node("/far").isValid());
        }

        // Its tab's close button ends it like any other session's.
        clientOf(opened)->Emit(TClientEvent::Connected);
        // The close button sits on the right side of the session's tab; the cast yields null if it
        // is not a tool button.
        auto* close = qobject_cast<QToolButton*>(window.Pages().tabBar()->tabButton(tab, QTabBar::RightSide));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(clientOf(opened)->DisconnectCalls, 1);
        window.close();
    }

    // The catalogue already holds a far.rdp, and a different file with the same name is opened
    // from elsewhere.
    void addingNeverReplacesAConnection()
    {
        TWindowFixture f;
        QVERIFY(f.Write("far.rdp", "full address:s:the catalogue's\r\n"));
        QTemporaryDir downloads;
        const QString file = downloads.filePath(QStringLiteral("far.rdp"));
        QVERIFY(TestFiles::write(file, "full address:s:another\r\n"));
        TFormMain& window = f.Open();

        window.OpenFiles().Open(file);
        QTRY_COMPARE(f.Prompt.messages.size(), 1);
        // One message says the name already exists, and the catalogue's file keeps its bytes.
        QVERIFY2(f.Prompt.messages[0].contains("already exists"), qPrintable(f.Prompt.messages[0]));
        QCOMPARE(TestFiles::read(f.Root() + "far.rdp"), QByteArray("full address:s:the catalogue's\r\n"));
        // The session opened before the question goes on.
        QCOMPARE(clientOf(f.Core().List->FindByFileName(file))->Settings().Server, QStringLiteral("another"));
        window.close();
    }

    void fileThatCannotBeOpenedIsReported_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "does not exist";
        QTest::newRow("a value that is not a number") << QByteArray("screen mode id:i:big\r\n") << "far.rdp";
    }
    // An empty byte array leaves the file unwritten, which gives the missing case; the value that
    // is not a number is reported with the file's name.
    void fileThatCannotBeOpenedIsReported()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TWindowFixture f;
        QTemporaryDir downloads;
        const QString file = downloads.filePath(QStringLiteral("far.rdp"));
        if (!bytes.isEmpty())
            QVERIFY(TestFiles::write(file, bytes));
        TFormMain& window = f.Open();
        window.OpenFiles().Open(file);
        QTRY_COMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages[0].contains(message), qPrintable(f.Prompt.messages[0]));
        // No client is created and no add question is asked when the file cannot be opened.
        QVERIFY(f.Clients.isEmpty());
        QVERIFY(f.Prompt.questions.isEmpty());
        window.close();
    }

    // While a modal dialog is active, the open request is held and retried every RetryInterval
    // milliseconds; it runs only after the dialog closes.
    void requestWaitsWhileADialogIsOpen()
    {
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        QDialog dialog(&window);
        dialog.setModal(true);
        dialog.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);

        window.OpenFiles().Open(f.Root() + "web.rdp");
        // Several turns of the waiting: the dialog's data stays as it was.
        QTest::qWait(3 * TOpenFileCommand::RetryInterval);
        QVERIFY(f.Clients.isEmpty());
        dialog.accept();
        // Accepting the dialog lets the held request go on, and the session starts.
        QTRY_VERIFY(clientOf(f.Element("web")));
        window.close();
    }

    void windowComesBackFromTheTray()
    {
        TWindowFixture f;
        TFormMain& window = f.Open();
        window.hide();
        // An empty path only shows the hidden window again, with no message.
        window.OpenFiles().Open({});
        QTRY_VERIFY(window.isVisible());
        QVERIFY(f.Prompt.messages.isEmpty());
        window.close();
    }
};

QTEST_MAIN(TestOpenFile)
#include "tst_openfile.moc"
