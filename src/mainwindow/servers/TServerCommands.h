#pragma once

#include "mainwindow/TGuiServices.h"
#include "mainwindow/servers/TFormFolder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QUrl;
class TFormServerAdd;
class TPasswordStore;
class TQVRDElement;
class TRecentPane;
class TRDPFile;
class TTreeRefresh;

/// The commands that change the connection root folder (add, delete and duplicate a server; add, rename and
/// delete a folder), open a folder in the file manager, start the desktop's own remote desktop client, and
/// put a connection's values on the clipboard, and forget a connection's password kept in the keyring (also
/// when it is deleted). Insert and Delete in the tree ask for Add and Delete Server. Every command that changed
/// the disk ends with the tree read again.
class TServerCommands : public QObject
{
    Q_OBJECT

public:
    TServerCommands(const TGuiServices& services, TTreeRefresh& refresh, TFormServerAdd& serverDialog,
                    TFormFolder& folderDialog, TRecentPane& recent, QObject* parent = nullptr);

    TFormFolder& FolderDialog() const { return m_folderDialog; }

    void acServerAddExecute();
    void acServerDelExecute();
    void acServerDuplicateExecute();
    void acServerForgetPasswordExecute();
    void acGroupAddExecute();
    void acGroupRenExecute();
    void acGroupDelExecute();
    void acExplorerExecute();
    void acRDSExecute();
    void Adress1Click();
    void Caption1Click();
    void Description1Click();
    void Domain1Click();
    void Name1Click();
    void Username1Click();

    /// Opens a folder in the desktop's file manager; a test may look at the address instead.
    std::function<bool(const QUrl&)> OpenUrl;
    /// The remote desktop client "Remote Desktop" starts; a test may put another program here.
    QString ExternalClient = QStringLiteral("xfreerdp");

private:
    /// Runs a dialog; false when it was cancelled or the window began to close meanwhile.
    bool accepted(QDialog& dialog) const;
    /// The selected folder node's folder on disk, once the user confirmed it in the folder dialog.
    std::optional<QString> confirmFolder(TFormFolder::Mode mode);
    /// The selected connection's value on the clipboard; nothing without a selected connection.
    void copyValue(const std::function<QString(const TQVRDElement&)>& value);
    /// The disk changed: the tree is read again, the selection staying at its place.
    void refresh();
    /// Removes the password kept for the account of `record` (user, domain and address) from the keyring.
    void forgetPassword(const TRDPFile& record);

    TGuiServices m_services;
    TTreeRefresh& m_refresh;
    TFormServerAdd& m_serverDialog;
    TFormFolder& m_folderDialog;
    TRecentPane& m_recent;
    TPasswordStore* m_passwords;
};
