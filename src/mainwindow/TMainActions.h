#pragma once

#include <QObject>

class QAction;
class TImageList;

/// The main window's commands, named as the rest of the program refers to them. Commands whose behaviour
/// is not built yet exist and stay disabled.
class TMainActions : public QObject
{
    Q_OBJECT

public:
    TMainActions(const TImageList& images, QObject* parent);

    // Sessions
    QAction* acServerConnect;
    QAction* acServerConnectNewWindow;
    QAction* acServerConnectToggle;
    QAction* acServerDisconnect;
    QAction* acServerRunGroup;
    QAction* acFullscreen;
    QAction* acSessionScreenshot;
    /// The next and the previous page (overview, log, sessions); keys only, no menu holds them.
    QAction* acNextSession;
    QAction* acPreviousSession;
    // Servers and folders
    QAction* acServerAdd;
    QAction* acServerEdit;
    QAction* acServerDel;
    QAction* acServerDuplicate;
    /// Removes the selected connection's kept password from the keyring.
    QAction* acServerForgetPassword;
    QAction* acGroupAdd;
    QAction* acGroupRen;
    QAction* acGroupDel;
    QAction* acExplorer;
    QAction* acRDS;
    QAction* acFavAdd;
    QAction* acFavRemove;
    // "Value to clipboard"
    QAction* Adress1;
    QAction* Caption1;
    QAction* Description1;
    QAction* Domain1;
    QAction* Name1;
    QAction* Username1;
    QAction* pomFavMoveup;
    QAction* pomFavMovedown;
    QAction* acHistoryRemove;
    // View
    QAction* acRefresh;
    QAction* acMiniView;
    QAction* acShowTabGroups;
    QAction* acConSet;
    QAction* acAjustClientArea;
    QAction* ac640_480;
    QAction* ac600_800;
    QAction* ac768_1024;
    QAction* ac1024_1280;
    QAction* acFullExpand;
    QAction* acFullCollapse;
    /// "Edit Server" of the overview's popup ("Edit Servers" for several rows).
    QAction* mitOverviewEditServer;
    // Tools and application
    QAction* acImport;
    QAction* acExport;
    QAction* acOptions;
    QAction* acServerPing;
    QAction* acInfo;
    QAction* acClose;
    /// The debug mode; no menu holds it, its shortcut reaches it anywhere in the window.
    QAction* acDebugToggle;

    QList<QAction*> WorkingSizeCommands() const;
    /// The items of "Value to clipboard", in their menu's order.
    QList<QAction*> ValueToClipboardCommands() const;
    /// One command per colour scheme, in the order of `TRibbon::ColorSchemes`; its data is the scheme's name.
    const QList<QAction*>& ColorSchemeCommands() const { return m_schemes; }

private:
    QAction* make(const char* name, const QString& caption, int image = -1, bool available = true);

    const TImageList& m_images;
    QList<QAction*> m_schemes;
};
