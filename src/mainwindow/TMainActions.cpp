/*
 * Creates each main-window command once, in the constructor, as a QAction owned by this object,
 * with its object name, caption and, where one is given, an icon from the image list. The make
 * helper does the common setup; the colour scheme commands are built directly because their icon
 * is a swatch, not an image list entry. Other classes then place these same action objects in the
 * ribbon, menus and popups, so a change of enabled or checked state shows everywhere at once. The
 * list getters hand out fixed groups of them in menu order.
 */
#include "mainwindow/TMainActions.h"

#include "mainwindow/widgets/TImageList.h"
#include "mainwindow/widgets/TRibbon.h"

#include <QAction>
#include <QActionGroup>

TMainActions::TMainActions(const TImageList& images, QObject* parent)
    : QObject(parent)
    , m_images(images)
{
    acServerConnect = make("acServerConnect", QStringLiteral("Connect"), TImageList::Connecting2);
    acServerConnectNewWindow =
        make("acServerConnectNewWindow", QStringLiteral("Connect with MSTSC"), TImageList::RemoteDesktop);
    acServerConnectToggle = make("acServerConnectToggle", QString(), -1);
    acServerDisconnect = make("acServerDisconnect", QStringLiteral("Disconnect"), TImageList::Connecting1);
    acServerRunGroup = make("acServerRunGroup", QStringLiteral("Connect to all"), TImageList::Connecting1);
    acFullscreen = make("acFullscreen", QStringLiteral("Fullscreen"), TImageList::Fullscreen);
    acSessionScreenshot = make("acSessionScreenshot", QStringLiteral("Screenshot"));
    acSessionScreenshot->setToolTip(QStringLiteral("Save the session's picture as a PNG file"));
    // While a session has the keyboard these keys are the server's: the window sees them only elsewhere.
    acNextSession = make("acNextSession", QStringLiteral("Next session"));
    // Each page key has two sequences; Qt treats the first one in the list as the action's primary
    // shortcut.
    acNextSession->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    acPreviousSession = make("acPreviousSession", QStringLiteral("Previous session"));
    // Qt may report Shift+Tab as Key_Backtab, so both forms are bound for the backward step.
    acPreviousSession->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});

    acServerAdd = make("acServerAdd", QStringLiteral("Add Server"), TImageList::ServerAdd);
    acServerEdit = make("acServerEdit", QStringLiteral("Edit Server"), TImageList::ServerSelected);
    acServerDel = make("acServerDel", QStringLiteral("Delete Server"), TImageList::ServerDelete);
    acServerDuplicate = make("acServerDuplicate", QStringLiteral("Duplicate Server"), TImageList::ServerDuplicate);
    acServerForgetPassword = make("acServerForgetPassword", QStringLiteral("Forget password"));
    acServerForgetPassword->setToolTip(QStringLiteral("Remove the password kept in the keyring for this server"));
    acGroupAdd = make("acGroupAdd", QStringLiteral("Add Folder"), TImageList::FolderAdd);
    acGroupRen = make("acGroupRen", QStringLiteral("Rename Folder"), TImageList::FolderRename);
    acGroupDel = make("acGroupDel", QStringLiteral("Delete Folder"), TImageList::FolderDelete);
    acExplorer = make("acExplorer", QStringLiteral("Windows Explorer"), TImageList::FolderOpen);
    acExplorer->setToolTip(QStringLiteral("Explorer"));
    acRDS = make("acRDS", QStringLiteral("Remote Desktop"), TImageList::RemoteDesktop);
    acFavAdd = make("acFavAdd", QStringLiteral("Add to favorites"), TImageList::FavoriteAdd);
    acFavRemove = make("acFavRemove", QStringLiteral("Remove from favorites"), TImageList::FavoriteRemove);
    pomFavMoveup = make("pomFavMoveup", QStringLiteral("move up"), TImageList::MoveUp);
    pomFavMovedown = make("pomFavMovedown", QStringLiteral("move down"), TImageList::MoveDown);
    acHistoryRemove = make("acHistoryRemove", QStringLiteral("Remove from List"), TImageList::FavoriteRemove);

    Adress1 = make("Adress1", QStringLiteral("Address"));
    Caption1 = make("Caption1", QStringLiteral("Caption"));
    Description1 = make("Description1", QStringLiteral("Description"));
    Domain1 = make("Domain1", QStringLiteral("Domain"));
    Name1 = make("Name1", QStringLiteral("Name"));
    Username1 = make("Username1", QStringLiteral("Username"));

    acRefresh = make("acRefresh", QStringLiteral("Refresh"), TImageList::FolderOpen);
    // F5 fires only while the action is added to a widget; TMainMenus adds it to the window.
    acRefresh->setShortcut(Qt::Key_F5);
    acMiniView = make("acMiniView", QStringLiteral("Mini View"), TImageList::MiniView);
    // Checkable, so triggering it flips its checked state instead of only firing.
    acMiniView->setCheckable(true);
    acShowTabGroups = make("acShowTabGroups", QStringLiteral("Show Tab groups"), TImageList::TabGroups);
    acShowTabGroups->setCheckable(true);
    acConSet = make("acConSet", QStringLiteral("Connection Settings"), TImageList::ServerSelected);
    acConSet->setCheckable(true);
    acAjustClientArea = make("acAjustClientArea", QStringLiteral("Ajust Client Area"));
    ac640_480 = make("ac640_480", QStringLiteral("640 x 480"));
    ac600_800 = make("ac600_800", QStringLiteral("800 x 600"));
    ac768_1024 = make("ac768_1024", QStringLiteral("1024 x 768"));
    ac1024_1280 = make("ac1024_1280", QStringLiteral("1280 x 1024"));
    // The group is exclusive by default, so checking one working size unchecks the one checked
    // before; at the start none of the four is checked.
    auto* sizes = new QActionGroup(this);
    // WorkingSizeCommands reads the four members just assigned, so this loop must stay after those
    // assignments or it would hand out unset pointers.
    for (QAction* action : WorkingSizeCommands()) {
        action->setCheckable(true);
        sizes->addAction(action);
    }
    acFullExpand = make("acFullExpand", QStringLiteral("Full expand"), TImageList::FolderOpen);
    acFullCollapse = make("acFullCollapse", QStringLiteral("Full collapse"), TImageList::FolderClosed);
    mitOverviewEditServer = make("mitOverviewEditServer", QStringLiteral("Edit Server"), TImageList::ServerSelected);
    // One command per scheme, in TRibbon::ColorSchemes order, kept in m_schemes for
    // ColorSchemeCommands; they bypass make, so they carry no "available" property and stay
    // enabled.
    for (const QString& scheme : TRibbon::ColorSchemes) {
        auto* action = new QAction(TRibbon::SchemeSwatch(scheme), scheme, this);
        // The object name is "blb" followed by the scheme name, while the data holds the bare
        // name, so a handler can read the scheme back from the triggered action.
        action->setObjectName(QStringLiteral("blb") + scheme);
        action->setData(scheme);
        m_schemes.append(action);
    }

    acImport = make("acImport", QStringLiteral("Import"), TImageList::Import);
    acExport = make("acExport", QStringLiteral("Export"), TImageList::Export);
    acOptions = make("acOptions", QStringLiteral("Options"));
    acServerPing = make("acServerPing", QStringLiteral("Keep alive ping"), TImageList::KeepAlivePing);
    acServerPing->setToolTip(QStringLiteral("Keep alive ping"));
    acInfo = make("acInfo", QStringLiteral("Info"), TImageList::LogInfo);
    acClose = make("acClose", QStringLiteral("Close"), TImageList::LogStop);
    acDebugToggle = make("acDebugToggle", QStringLiteral("Debug Mode (On/Off)"));
    // TMainMenus adds this action to the window, which is what lets Ctrl+Shift+D fire without any
    // menu holding it.
    acDebugToggle->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
}

// Every command but the colour schemes is made here and parented to this object, which therefore
// deletes them all when it is destroyed.
QAction* TMainActions::make(const char* name, const QString& caption, int image, bool available)
{
    auto* action = new QAction(m_images.Icon(image), caption, this);
    // The object name is what lets other code look the action up by name, for example with
    // findChild.
    action->setObjectName(QLatin1String(name));
    // Commands whose behaviour comes later are shown but cannot be used yet.
    action->setProperty("available", available);
    // The "available" property keeps the flag apart from the enabled state, which can be switched
    // on and off later on its own.
    action->setEnabled(available);
    return action;
}

QList<QAction*> TMainActions::WorkingSizeCommands() const
{
    // A new list on each call, in ribbon order: 640 x 480, 800 x 600, 1024 x 768, 1280 x 1024; the
    // constructor puts these same four into one exclusive group.
    return {ac640_480, ac600_800, ac768_1024, ac1024_1280};
}

QList<QAction*> TMainActions::ValueToClipboardCommands() const
{
    // A new list on each call; AttachServerPopup adds it unchanged to the "Value to clipboard"
    // submenu.
    return {Adress1, Caption1, Description1, Domain1, Name1, Username1};
}
