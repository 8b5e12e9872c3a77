#include "mainwindow/servers/TServerCommands.h"

#include "core/TAppCore.h"
#include "core/TConnectionFiles.h"
#include "core/TFolderFiles.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/editor/TFormServerAdd.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/favorites/TRecentPane.h"
#include "mainwindow/servers/TFormFolder.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/servers/TTreeRefresh.h"
#include "session/TPasswordStore.h"
#include "support/IPrompt.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QUrl>

TServerCommands::TServerCommands(const TGuiServices& services, TTreeRefresh& refresh, TFormServerAdd& serverDialog,
                                 TFormFolder& folderDialog, TRecentPane& recent, QObject* parent)
    : QObject(parent)
    , OpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
    , m_services(services)
    , m_refresh(refresh)
    , m_serverDialog(serverDialog)
    , m_folderDialog(folderDialog)
    , m_recent(recent)
    , m_passwords(new TPasswordStore(QStringLiteral("Velmora"), this))
{
    const TMainActions& a = services.Actions;
    const std::pair<QAction*, void (TServerCommands::*)()> handlers[] = {
        {a.acServerAdd, &TServerCommands::acServerAddExecute},
        {a.acServerDel, &TServerCommands::acServerDelExecute},
        {a.acServerDuplicate, &TServerCommands::acServerDuplicateExecute},
        {a.acServerForgetPassword, &TServerCommands::acServerForgetPasswordExecute},
        {a.acGroupAdd, &TServerCommands::acGroupAddExecute},
        {a.acGroupRen, &TServerCommands::acGroupRenExecute},
        {a.acGroupDel, &TServerCommands::acGroupDelExecute},
        {a.acExplorer, &TServerCommands::acExplorerExecute},
        {a.acRDS, &TServerCommands::acRDSExecute},
        {a.Adress1, &TServerCommands::Adress1Click},
        {a.Caption1, &TServerCommands::Caption1Click},
        {a.Description1, &TServerCommands::Description1Click},
        {a.Domain1, &TServerCommands::Domain1Click},
        {a.Name1, &TServerCommands::Name1Click},
        {a.Username1, &TServerCommands::Username1Click},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
    // The keys go through the commands, so that a disabled command stays disabled for them too.
    TServerTreeView& tree = services.Selection.Tree();
    connect(&tree, &TServerTreeView::insertRequested, a.acServerAdd, &QAction::trigger);
    connect(&tree, &TServerTreeView::deleteRequested, a.acServerDel, &QAction::trigger);
    // A connection's password can be forgotten whenever the connection itself could be deleted.
    QAction* forget = a.acServerForgetPassword;
    QAction* del = a.acServerDel;
    forget->setEnabled(del->isEnabled());
    connect(del, &QAction::changed, forget, [forget, del] { forget->setEnabled(del->isEnabled()); });
}

bool TServerCommands::accepted(QDialog& dialog) const
{
    const TAppCore& core = m_services.Core;
    // The dialog runs an event loop: the window may close under it and free the connections.
    return dialog.exec() == QDialog::Accepted && !core.Closing() && core.List;
}

void TServerCommands::refresh()
{
    m_services.Core.NoteFilesChanged();
    m_refresh.RefreshConnections();
}

void TServerCommands::acServerAddExecute()
{
    TAppCore& core = m_services.Core;
    if (!core.List)
        return;
    // As text: a background refresh may rebuild the tree while the dialog is open.
    const QString folder = core.Tree.GetNodeFolder(m_services.Selection.CurrentNode(), core.ConnectionRootFolder());
    m_serverDialog.Prepare(false);
    TQVRDElement* added = nullptr;
    // A name that cannot be used brings the dialog back with everything the user typed.
    while (!added) {
        if (!accepted(m_serverDialog))
            return;
        const QString name = m_serverDialog.Editor().EditName->text();
        if (name.isEmpty())
            return;
        TRDPFile record;
        m_serverDialog.Editor().WriteEditorToElement(record, false);
        auto result =
            TConnectionFiles::AddServer(*core.List, core.ConnectionRootFolder(), folder, name, std::move(record));
        if (!result) {
            m_services.Prompt.ShowMessage(result.error(), IPrompt::Kind::Error);
            if (core.Closing() || !core.List)
                return;
            continue;
        }
        added = result.value();
    }
    m_recent.PutRecentEdit(*added);
    refresh();
    // The refresh may report unreadable files in a box, under which the window may close.
    if (core.Closing() || !core.List)
        return;
    // An element that stood for a file deleted there before now shows the new values.
    Q_EMIT core.Events.elementChanged(added);
    m_services.Selection.SelectServerNode(added);
}

void TServerCommands::acServerDelExecute()
{
    TAppCore& core = m_services.Core;
    const TQVRDElement* e = m_services.Selection.GetSelectedElement();
    if (!e)
        return;
    const QString path = e->RdpFile().FileName;
    if (!m_services.Prompt.Confirm(QStringLiteral("Confirm delete"),
                                   QStringLiteral("Do you realy want to delete RDP Server \"%1\"?").arg(e->Name()),
                                   IPrompt::Kind::Plain) ||
        core.Closing() || !core.List)
        return;
    // The element stays, with its session, favorites and history entries; only its node goes.
    const TRDPFile record = e->RdpFile();
    if (TStatus deleted = TConnectionFiles::DeleteServer(core.ConnectionRootFolder(), path); !deleted) {
        m_services.Prompt.ShowMessage(deleted.error(), IPrompt::Kind::Error, QStringLiteral("Error deleting file"));
    } else if (core.List) {
        // The keyring holds one password per account, not per file: it stays while another connection that
        // is still there logs on with the same account.
        const QString key = TPasswordStore::Key(record.UserName, record.Domain, record.FullAddress);
        bool shared = false;
        for (int i = 0; i < core.List->Count() && !shared; ++i) {
            const TRDPFile& other = core.List->At(i)->RdpFile();
            shared = other.FileName != path &&
                     TPasswordStore::Key(other.UserName, other.Domain, other.FullAddress) == key &&
                     QFileInfo::exists(other.FileName);
        }
        if (!shared)
            forgetPassword(record);
    }
    if (!core.Closing() && core.List)
        refresh();
}

void TServerCommands::acServerDuplicateExecute()
{
    TAppCore& core = m_services.Core;
    const TQVRDElement* e = m_services.Selection.GetSelectedElement();
    if (!e)
        return;
    if (TStatus made = TConnectionFiles::Duplicate(*core.List, core.ConnectionRootFolder(), e->RdpFile().FileName);
        !made) {
        m_services.Prompt.ShowMessage(made.error(), IPrompt::Kind::Error);
        return;
    }
    refresh();
}

void TServerCommands::acServerForgetPasswordExecute()
{
    if (const TQVRDElement* e = m_services.Selection.GetSelectedElement())
        forgetPassword(e->RdpFile());
}

void TServerCommands::forgetPassword(const TRDPFile& record)
{
    // A keyring that is locked or absent holds nothing to forget: nothing to report either.
    m_passwords->Forget(record.UserName, record.Domain, record.FullAddress);
}

void TServerCommands::acGroupAddExecute()
{
    TAppCore& core = m_services.Core;
    // Read before the dialog, as text: a background refresh may rebuild the tree while it is open. A server's
    // folder is its parent node's; a server at the top level and no selection mean the root.
    const QModelIndex node = m_services.Selection.CurrentNode();
    const QModelIndex parent = TServerTreeModel::IsServerNode(node) ? node.parent() : node;
    const QString root = core.ConnectionRootFolder();
    const QString selectedFolder = core.Tree.GetNodeFolder(parent, root);
    m_folderDialog.SetFolderDialogMode(TFormFolder::Mode::Add);
    if (!accepted(m_folderDialog))
        return;
    const QString folder = m_folderDialog.CreateRootFolder() ? root : selectedFolder;
    if (TStatus added = TFolderFiles::Add(root, folder, m_folderDialog.Name()); !added) {
        m_services.Prompt.ShowMessage(added.error(), IPrompt::Kind::Error);
        return;
    }
    refresh();
}

std::optional<QString> TServerCommands::confirmFolder(TFormFolder::Mode mode)
{
    const TAppCore& core = m_services.Core;
    const QModelIndex node = m_services.Selection.CurrentNode();
    if (!node.isValid() || TServerTreeModel::IsServerNode(node))
        return std::nullopt;
    const QString folder = core.Tree.GetNodeFolder(node, core.ConnectionRootFolder());
    m_folderDialog.SetFolderDialogMode(mode, core.Tree.StripFolderCount(node));
    if (!accepted(m_folderDialog))
        return std::nullopt;
    return folder;
}

void TServerCommands::acGroupRenExecute()
{
    const std::optional<QString> folder = confirmFolder(TFormFolder::Mode::Rename);
    if (!folder)
        return;
    TAppCore& core = m_services.Core;
    // Sessions of connections inside stay open: their elements keep the old paths, the scan adds the new ones.
    if (TStatus renamed = TFolderFiles::Rename(core.ConnectionRootFolder(), *folder, m_folderDialog.Name()); !renamed)
        m_services.Prompt.ShowMessage(renamed.error(), IPrompt::Kind::Error);
    if (!core.Closing() && core.List)
        refresh();
}

void TServerCommands::acGroupDelExecute()
{
    const std::optional<QString> folder = confirmFolder(TFormFolder::Mode::Delete);
    if (!folder)
        return;
    TAppCore& core = m_services.Core;
    if (TStatus removed = TFolderFiles::Remove(core.ConnectionRootFolder(), *folder); !removed) {
        core.Log.AddLog({}, removed.error(), {}, TLogLevel::Error);
        m_services.Prompt.ShowMessage(removed.error(), IPrompt::Kind::Error);
        return;
    }
    refresh();
}

void TServerCommands::acExplorerExecute()
{
    const TAppCore& core = m_services.Core;
    const QModelIndex node = m_services.Selection.CurrentNode();
    if (!node.isValid())
        return;
    const QString folder = core.Tree.GetNodeFolder(node, core.ConnectionRootFolder());
    if (!OpenUrl(QUrl::fromLocalFile(folder)))
        m_services.Prompt.ShowMessage(
            QStringLiteral("The folder \"%1\" could not be opened: no file manager is set up for folders.").arg(folder),
            IPrompt::Kind::Error);
}

void TServerCommands::acRDSExecute()
{
    // The client needs a computer to connect to; the selected connection's address is the likely one.
    const TQVRDElement* e = m_services.Selection.GetSelectedElement();
    const QString address = m_services.Prompt
                                .AskText(QStringLiteral("Remote Desktop"), QStringLiteral("Computer:"),
                                         e ? e->RdpFile().FullAddress : QString())
                                .trimmed();
    if (address.isEmpty())
        return;
    // One argument of its own: no shell sees the address.
    if (!QProcess::startDetached(ExternalClient, {QStringLiteral("/v:") + address}))
        m_services.Prompt.ShowMessage(QStringLiteral("The remote desktop client \"%1\" could not be started.\n\n"
                                                     "Install it (Debian: the package freerdp2-x11).")
                                          .arg(ExternalClient),
                                      IPrompt::Kind::Error);
}

void TServerCommands::copyValue(const std::function<QString(const TQVRDElement&)>& value)
{
    if (const TQVRDElement* e = m_services.Selection.GetSelectedElement())
        QGuiApplication::clipboard()->setText(value(*e));
}

void TServerCommands::Adress1Click()
{
    copyValue([](const TQVRDElement& e) { return e.RdpFile().FullAddress; });
}

void TServerCommands::Caption1Click()
{
    // Whatever the node shows, a folder's count included.
    const QModelIndex node = m_services.Selection.CurrentNode();
    if (node.isValid())
        QGuiApplication::clipboard()->setText(node.data().toString());
}

void TServerCommands::Description1Click()
{
    copyValue([](const TQVRDElement& e) { return e.RdpFile().Description; });
}

void TServerCommands::Domain1Click()
{
    copyValue([](const TQVRDElement& e) { return e.RdpFile().Domain; });
}

void TServerCommands::Name1Click()
{
    copyValue([](const TQVRDElement& e) { return e.Name(); });
}

void TServerCommands::Username1Click()
{
    copyValue([](const TQVRDElement& e) { return e.RdpFile().UserName; });
}
