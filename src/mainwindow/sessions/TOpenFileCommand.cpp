/*
 * Queues paths of connection files and handles them one at a time from a single-shot timer. It
 * waits while a modal dialog is open, while the core is not ready, or while a request is already
 * running. Each path is checked by TOpenFileTarget. Files below the root are looked up in the
 * tree, with a refresh when needed, and handed to the session commands. Other files get an element
 * of their own in the list, are connected or shown, and after a confirmation may be copied into
 * the root folder. gone() is checked again after the steps that refresh the list or wait for a
 * prompt.
 */
#include "mainwindow/sessions/TOpenFileCommand.h"

#include "core/TAppCore.h"
#include "core/TConnectionFiles.h"
#include "core/TFolderFiles.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/servers/TTreeRefresh.h"
#include "mainwindow/sessions/TOpenFileTarget.h"
#include "mainwindow/sessions/TSessionCommands.h"
#include "mainwindow/sessions/TSessionPages.h"
#include "support/IPrompt.h"
#include "support/TPath.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QWidget>

TOpenFileCommand::TOpenFileCommand(const TGuiServices& services, TSessionCommands& commands, TSessionPages& sessions,
                                   TTreeRefresh& refresh, QAction& showWindow, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_commands(commands)
    , m_sessions(sessions)
    , m_refresh(refresh)
    , m_showWindow(showWindow)
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &TOpenFileCommand::takeNext);
}

void TOpenFileCommand::Open(const QString& path)
{
    m_pending.append(path);
    // A timer that is already running, including a retry wait, is left alone; the new path waits
    // in the queue behind the earlier ones.
    if (!m_next.isActive())
        m_next.start(0);
}

bool TOpenFileCommand::gone() const
{
    const TAppCore& core = m_services.Core;
    return core.Closing() || !core.List;
}

void TOpenFileCommand::takeNext()
{
    if (m_pending.isEmpty() || gone())
        return;
    // A request in the middle of a dialog (one of ours included) would change what the dialog works on.
    if (m_busy || QApplication::activeModalWidget() || !m_services.Core.Ready()) {
        // The busy flag covers the timer firing inside a prompt that the running request opened.
        // The new path is then retried every RetryInterval milliseconds instead of starting inside
        // the old one.
        m_next.start(RetryInterval);
        return;
    }
    m_busy = true;
    open(m_pending.takeFirst());
    m_busy = false;
    if (!m_pending.isEmpty())
        m_next.start(0);
}

void TOpenFileCommand::bringWindow()
{
    QWidget* window = m_services.Selection.Tree().window();
    if (window->isHidden() || window->isMinimized()) {
        // A hidden or minimized window goes through the show action; a visible one is only raised
        // and activated.
        m_showWindow.trigger();
        return;
    }
    window->raise();
    window->activateWindow();
}

void TOpenFileCommand::open(const QString& path)
{
    bringWindow();
    if (path.isEmpty())
        return;
    const TAppCore& core = m_services.Core;
    TExpected<TOpenFileTarget> target = TOpenFileTarget::Resolve(path, core.ConnectionRootFolder());
    if (!target) {
        m_services.Prompt.ShowMessage(target.error(), IPrompt::Kind::Error);
        return;
    }
    if (target->InCatalogue) {
        if (TQVRDElement* element = catalogueElement(target->Path)) {
            m_commands.SelectAndConnectOrShow(element);
            return;
        }
        // A catalogue file that the tree still does not show after the refresh falls through and
        // is opened like a file from outside.
        if (gone())
            return;
    }
    TQVRDElement* element = outsideElement(target->Path);
    if (!element)
        return;
    // The number is kept rather than the pointer, so that addToCatalogue can find the element
    // again after the prompt and the refresh.
    const int number = element->Number();
    connectOrShow(*element);
    // A file below the root that the tree does not show cannot be added there a second time.
    if (target->InCatalogue || gone())
        return;
    const QString question = QStringLiteral("\"%1\" is not one of the connections in the connection folder.\n\n"
                                            "Add it? A copy goes into \"%2\"; the file stays where it is.")
                                 .arg(target->Path, core.ConnectionRootFolder());
    // The prompt waits for an answer and the window may close in the meantime, hence the second
    // gone() check.
    if (m_services.Prompt.Confirm(QStringLiteral("Add connection"), question) && !gone())
        addToCatalogue(number, target->Path);
}

TQVRDElement* TOpenFileCommand::catalogueElement(const QString& path)
{
    TAppCore& core = m_services.Core;
    TQVRDElement* element = core.List->FindByFileName(path);
    // Being in the list is not enough; the tree must also show the server before it can be
    // selected.
    if (element && core.Tree.HasServer(element->Number()))
        return element;
    // Put there since the last refresh.
    core.NoteFilesChanged();
    m_refresh.RefreshConnections();
    if (gone())
        return nullptr;
    element = core.List->FindByFileName(path);
    return element && core.Tree.HasServer(element->Number()) ? element : nullptr;
}

TQVRDElement* TOpenFileCommand::outsideElement(const QString& path)
{
    TQVRDElementList& list = *m_services.Core.List;
    TQVRDElement* element = list.FindByFileName(path);
    if (!element) {
        TExpected<TQVRDElement*> added = list.Add(path);
        if (!added) {
            m_services.Prompt.ShowMessage(added.error(), IPrompt::Kind::Error);
            return nullptr;
        }
        return added.value();
    }
    // A connected or connecting element keeps its record; the file is read again only when no
    // session is using it.
    if (element->Connected || element->Connecting)
        return element;
    // Opened again: the file may have been changed in the meantime.
    TRDPFile record(path);
    if (TStatus read = record.Load(); !read) {
        m_services.Prompt.ShowMessage(read.error(), IPrompt::Kind::Error);
        return nullptr;
    }
    element->AdoptRecord(std::move(record));
    return element;
}

void TOpenFileCommand::connectOrShow(TQVRDElement& element)
{
    const TElementSession* existing = TSessionPages::ExistingSession(element);
    // A tab is shown only for a live session that has a frame; otherwise a new session starts.
    if (existing && existing->FrameRDP() && (element.Connected || element.Connecting))
        m_sessions.ShowTab(element);
    else
        m_commands.StartSession(element, QString(), false);
}

void TOpenFileCommand::addToCatalogue(int number, const QString& source)
{
    TAppCore& core = m_services.Core;
    const QString root = TPath::withTrailingDelimiter(core.ConnectionRootFolder());
    const QString name = TPath::connectionName(source);
    const QString target = root + name + QStringLiteral(".rdp");
    QFile file(source);
    // With a name of work the copy goes to the root plus work.rdp; when CheckNewName fails,
    // nothing is read or written.
    TStatus copied = TConnectionFiles::CheckNewName(root, name);
    if (copied && !file.open(QIODevice::ReadOnly))
        copied = TStatus::Failure(
            QStringLiteral("The connection file \"%1\" cannot be read: %2.").arg(source, file.errorString()));
    // Byte for byte: what other programs wrote into the file stays.
    if (copied)
        copied = TFolderFiles::WriteNew(target, file.readAll());
    if (!copied) {
        m_services.Prompt.ShowMessage(copied.error(), IPrompt::Kind::Error);
        return;
    }
    // An element that stood for a file deleted there before takes the copy, as a new server would; otherwise
    // the opened connection becomes the catalogue's and its session goes on in the tree.
    TQVRDElement* element = core.List->FindByFileName(target);
    // The copy's file name is looked up first, then the number taken before the prompt.
    if (!element)
        element = core.List->FindByNumber(number);
    if (TRDPFile record(target); element && record.Load())
        element->AdoptRecord(std::move(record));
    core.NoteFilesChanged();
    m_refresh.RefreshConnections();
    if (gone() || !element)
        return;
    // elementChanged lets listeners such as TTreeCaptions make this element's captions anew after
    // the refresh.
    Q_EMIT core.Events.elementChanged(element);
    m_services.Selection.SelectServerNode(element);
}
