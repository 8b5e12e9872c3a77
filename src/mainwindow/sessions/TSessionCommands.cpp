/*
 * Connects each session action to its handler and sends requests from the tree, the search box,
 * the overview, the log and a tab's close request to those actions. The connect path runs from
 * acServerConnectExecute, which takes the selected element and its folder path, into StartSession.
 * StartSession has TSessionPages make or reuse the tab, shows it, adds the tray entry, sets the
 * caption, sizes an auto-expanding desktop and then starts the connection. Toggle and run-group go
 * through Connect only when it is enabled. Disconnect, full screen, client area and screenshot act
 * on the selected element's existing session.
 */
#include "mainwindow/sessions/TSessionCommands.h"

#include "core/TAppCore.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/log/TLogView.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/servers/TServerSearch.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/sessions/TSessionPages.h"
#include "session/TDesktopResizer.h"
#include "session/TFrameRDP.h"
#include "session/TMsRdpClient5.h"
#include "support/IPrompt.h"
#include "support/TAtomicFile.h"

#include <QAction>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

TSessionCommands::TSessionCommands(const TGuiServices& services, TSessionPages& sessions, TServerSearch& search,
                                   TFrameOverview& overview, TLogView& log, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_sessions(sessions)
{
    TServerTreeView& tree = services.Selection.Tree();
    TMainActions& a = services.Actions;
    // Each action is paired with the member function it runs, so adding a command takes one row
    // here.
    const std::pair<QAction*, void (TSessionCommands::*)()> commands[] = {
        {a.acServerConnect, &TSessionCommands::acServerConnectExecute},
        {a.acServerConnectNewWindow, &TSessionCommands::acServerConnectNewWindowExecute},
        {a.acServerConnectToggle, &TSessionCommands::acServerConnectToggleExecute},
        {a.acServerDisconnect, &TSessionCommands::acServerDisconnectExecute},
        {a.acServerRunGroup, &TSessionCommands::acServerRunGroupExecute},
        {a.acFullscreen, &TSessionCommands::acFullscreenExecute},
        {a.acAjustClientArea, &TSessionCommands::acAjustClientAreaExecute},
        {a.acSessionScreenshot, &TSessionCommands::acSessionScreenshotExecute},
    };
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this, handler);
    // A disabled command ignores trigger(): the key and mouse requests below need no test of their own.
    connect(&tree, &TServerTreeView::connectRequested, a.acServerConnect, &QAction::trigger);
    connect(&search, &TServerSearch::connectRequested, a.acServerConnect, &QAction::trigger);
    // Only server rows toggle, so double-clicking a folder never connects anything. The action is
    // the context object, so this connection ends when the action is destroyed.
    connect(&tree, &QAbstractItemView::doubleClicked, a.acServerConnectToggle, [&a](const QModelIndex& index) {
        if (TServerTreeModel::IsServerNode(index))
            a.acServerConnectToggle->trigger();
    });
    connect(&overview, &TFrameOverview::rowActivated, this, &TSessionCommands::SelectAndConnectOrShow);
    connect(&log, &TLogView::rowActivated, this, &TSessionCommands::ListViewLogDblClick);
    // A session that is live or still connecting goes through endSession, which may ask for
    // confirmation first. A finished session's tab is only hidden, so the next Connect finds it
    // again.
    connect(&sessions, &TSessionPages::closeRequested, this, [this](TQVRDElement* e) {
        if (e->Connected || e->Connecting)
            endSession(*e);
        else
            m_sessions.HideTab(*e);
    });
}

// Nothing happens when the element cannot be selected. The tree takes the focus before the trigger
// because the toggle acts on whatever is selected.
void TSessionCommands::SelectAndConnectOrShow(const TQVRDElement* element)
{
    if (!m_services.Selection.SelectServerNode(element))
        return;
    m_services.Selection.FocusServerTree();
    m_services.Actions.acServerConnectToggle->trigger();
}

// An empty name, a missing list or an unknown server does nothing. The trigger still passes
// through the Connect action, so a disabled Connect ignores the double click.
void TSessionCommands::ListViewLogDblClick(const QString& server)
{
    if (!server.isEmpty() && m_services.Core.List &&
        m_services.Selection.SelectServerNode(m_services.Core.List->FindByName(server)))
        m_services.Actions.acServerConnect->trigger();
}

// Messages go out only while Tracing is on, so in normal use the trace points cost just this test.
void TSessionCommands::trace(const char* point)
{
    if (Tracing)
        m_services.Prompt.ShowMessage(QLatin1String(point), IPrompt::Kind::Plain);
}

// With no selection the command stops after its trace point.
void TSessionCommands::acServerConnectExecute()
{
    TQVRDElement* e = m_services.Selection.GetSelectedElement();
    if (!e) {
        trace("acServerConnectExecute 0001");
        return;
    }
    // A server at the top level has an invalid parent, so its folder path is empty and its caption
    // gets no folder prefix.
    const QModelIndex folder = m_services.Selection.CurrentNode().parent();
    StartSession(*e, folder.isValid() ? m_services.Core.Tree.GetNodePath(folder) : QString(),
                 m_services.Core.Options.AllowMSTSC);
}

void TSessionCommands::StartSession(TQVRDElement& element, const QString& folderPath, bool allowExternal)
{
    const TOptions& options = m_services.Core.Options;
    // A first Connect makes the session side. That session reports a missing client only when no
    // external client will take over.
    if (!element.TabSheet) {
        trace("acServerConnectExecute 0002");
        TElementSession& session = m_sessions.SessionOf(element);
        session.ReportClientMissing = !allowExternal;
        // When the external client may take over, a failed tab is dropped. Otherwise it is kept
        // hidden, and later Connects come back to the branch below.
        if (!m_sessions.EnsureTab(element, allowExternal)) {
            trace("acServerConnectExecute 0003");
            // The external client is started only when the failure was a missing client, not for
            // other failures.
            if (allowExternal && session.ClientMissing)
                openExternally(element);
            return;
        }
    } else if (!TSessionPages::ExistingSession(element)->FrameRDP()) {
        // A tab kept from an attempt without a client has nothing to show and nothing to connect.
        return;
    } else {
        trace("acServerConnectExecute 0004");
    }
    m_sessions.ShowTab(element);
    trace("acServerConnectExecute 0005");
    m_sessions.AddTrayEntry(element);

    // For example, folder "Office/Lab", caption "srv1" and a console connection give
    // "Office/Lab/srv1 (Console)".
    QString caption = TServerTreeModel::MakeCaption(options.PanelCaption, element, true);
    if (options.Foldername && !folderPath.isEmpty())
        caption = folderPath + u'/' + caption;
    if (element.RdpFile().ConnectToConsole != 0)
        caption += QStringLiteral(" (Console)");
    m_sessions.SetTabCaption(element, caption);

    TElementSession& session = *TSessionPages::ExistingSession(element);
    // The size is written into the record before ConnectSession, so the connection uses the tab's
    // current size rather than a stored one.
    if (element.RdpFile().AutoExpand != 0) {
        // The remote desktop takes the tab's size in device pixels, with the protocol's limits.
        QWidget* tab = session.TabSheet();
        const QSize size = TDesktopResizer::LayoutFor(tab->size(), tab->devicePixelRatioF(), 0).Size;
        element.RdpFile().DesktopWidth = size.width();
        element.RdpFile().DesktopHeight = size.height();
    }
    // Connecting is the last step, after the tab is visible, captioned and sized.
    session.ConnectSession();
    trace("acServerConnectExecute END");
}

void TSessionCommands::acServerConnectNewWindowExecute()
{
    if (const TQVRDElement* e = m_services.Selection.GetSelectedElement())
        openExternally(*e);
    else
        trace("acServerConnectNewWindowExecute 0001");
}

// The log entry is written before the start is tried, so it appears even when the client fails to
// start.
void TSessionCommands::openExternally(const TQVRDElement& element)
{
    m_services.Core.Log.AddLog(element.Name(), QStringLiteral("Connect in new window"), {}, TLogLevel::Info);
    // The file is one argument of its own: no shell sees the path.
    if (!QProcess::startDetached(ExternalClient, {element.RdpFile().FileName}))
        m_services.Prompt.ShowMessage(QStringLiteral("The remote desktop client \"%1\" could not be started.\n\n"
                                                     "Install it (Debian: the package freerdp2-x11) to open "
                                                     "connections in a window of their own.")
                                          .arg(ExternalClient),
                                      IPrompt::Kind::Error);
}

// An already connected session with a frame is only brought to the front. Otherwise Connect runs,
// but only when its action is enabled, because the direct call skips the QAction's own disabled
// check.
void TSessionCommands::acServerConnectToggleExecute()
{
    TQVRDElement* e = m_services.Selection.GetSelectedElement();
    if (!e)
        return;
    const TElementSession* session = TSessionPages::ExistingSession(*e);
    if (session && session->FrameRDP() && e->Connected)
        m_sessions.ShowTab(*e);
    else if (m_services.Actions.acServerConnect->isEnabled())
        acServerConnectExecute();
}

// Only an element that has a tab can have something to end.
void TSessionCommands::acServerDisconnectExecute()
{
    TQVRDElement* e = m_services.Selection.GetSelectedElement();
    if (e && e->TabSheet)
        endSession(*e);
}

// Declining the question leaves the session untouched. Without a client there is nothing to
// disconnect.
void TSessionCommands::endSession(TQVRDElement& element)
{
    if (m_services.Core.Options.ConfirmDisconnect &&
        !m_services.Prompt.Confirm(
            QStringLiteral("Confirm Disconnect"),
            QStringLiteral("Do you realy want to close the connection \"%1\"?").arg(element.Name()),
            IPrompt::Kind::Error))
        return;
    if (const TElementSession* session = TSessionPages::ExistingSession(element); session && session->Client())
        session->Client()->Disconnect();
}

// Nothing happens while the window is hidden, with no current node or with no server list.
void TSessionCommands::acServerRunGroupExecute()
{
    TServerSelection& selection = m_services.Selection;
    const QModelIndex folder = selection.CurrentNode();
    if (!selection.Tree().window()->isVisible() || !folder.isValid() || !m_services.Core.List)
        return;
    // The numbers first: selecting a child changes the current node the loop started from.
    QList<int> numbers;
    const TServerTreeModel& tree = m_services.Core.Tree;
    // Only direct children are read, so servers in subfolders are not connected.
    for (int row = 0; row < tree.rowCount(folder); ++row) {
        const QModelIndex child = tree.index(row, 0, folder);
        if (TServerTreeModel::IsServerNode(child))
            numbers.append(child.data(TTreeModel::NodeDataRole).toInt());
    }
    // Each number is looked up again and numbers no longer found are skipped. Going through the
    // toggle means servers that are already connected are only shown, not connected twice.
    for (const int number : numbers) {
        if (const TQVRDElement* e = m_services.Core.List ? m_services.Core.List->FindByNumber(number) : nullptr) {
            selection.SelectServerNode(e);
            selection.FocusServerTree();
            acServerConnectToggleExecute();
        }
    }
}

// Needs the selected element's session to have both a frame and a tab.
void TSessionCommands::acAjustClientAreaExecute()
{
    const TQVRDElement* e = m_services.Selection.GetSelectedElement();
    const TElementSession* session = e ? TSessionPages::ExistingSession(*e) : nullptr;
    const TFrameRDP* frame = session ? session->FrameRDP() : nullptr;
    if (!frame || !session->TabSheet())
        return;
    const TRDPFile& record = e->RdpFile();
    // A desktop without a size of its own takes the frame's: there is nothing to adjust to.
    if (record.DesktopWidth <= 0 || record.DesktopHeight <= 0)
        return;
    // The frame grows or shrinks towards the remote desktop's size; the constants leave room for the borders.
    QWidget* window = frame->window();
    // For example, a frame 700 high for a desktop 600 high gives h = 100, and a contents width of
    // 820 for a desktop 800 wide gives w = 20. A 1000x800 window then becomes 990x735.
    const int h = frame->height() - record.DesktopHeight;
    const int w = frame->contentsRect().width() - record.DesktopWidth;
    window->resize(window->width() - w + 10, window->height() - h + 35);
}

// An empty frame size means no picture has arrived yet, so there is nothing to save.
void TSessionCommands::acSessionScreenshotExecute()
{
    const TQVRDElement* e = m_services.Selection.GetSelectedElement();
    const TElementSession* session = e ? TSessionPages::ExistingSession(*e) : nullptr;
    TMsRdpClient5* client = session ? session->Client() : nullptr;
    if (!client || client->FrameSize().isEmpty())
        return;
    // The picture of the moment the user asked, not of the moment the dialog closes.
    QImage picture;
    // copy() makes a deep copy, so later frames from the client do not change the saved picture.
    client->withFrame([&picture](const QImage& frame) { picture = frame.copy(); });
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString proposed = QDir(folder).filePath(e->Name() + u' ' + stamp + QStringLiteral(".png"));
    const QString path = m_services.Prompt.ChooseSaveFile(QStringLiteral("Save Screenshot"), proposed);
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    // The PNG is encoded in memory and written in one call, so a failed write is reported from
    // TAtomicFile's status.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    if (const TStatus saved = TAtomicFile::write(path, png); !saved)
        m_services.Prompt.ShowMessage(saved.error(), IPrompt::Kind::Error);
}

// Flips the client's current full-screen state. This needs both a frame and a client, so a tab
// without a client does nothing.
void TSessionCommands::acFullscreenExecute()
{
    const TQVRDElement* e = m_services.Selection.GetSelectedElement();
    const TElementSession* session = e ? TSessionPages::ExistingSession(*e) : nullptr;
    if (session && session->FrameRDP() && session->Client())
        session->Client()->SetFullScreen(!session->Client()->FullScreen());
}
