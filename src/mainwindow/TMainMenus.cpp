/*
 * Places the commands of TMainActions in the window's menus. The constructor fills the ribbon at
 * once from a table of groups, then the quick access bar, the application menu and the window-wide
 * shortcuts; the Attach methods build each popup on request and wire it to its view's context-menu
 * signal. Every popup is parented to the window and opened at the requested point mapped to screen
 * coordinates. AttachServerPopup must run before ShareServerPopup, which reuses the menu it
 * stored.
 */
#include "mainwindow/TMainMenus.h"

#include "mainwindow/TMainActions.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TRibbon.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>

namespace {
/// One group of a ribbon tab: its large buttons, then its small ones.
struct TGroupRow
{
    // Tab name; rows with the same name join one ribbon tab, created when the name first appears.
    const char* tab;
    const char* caption;
    QList<QAction*> large;
    QList<QAction*> small;
};
} // namespace

TMainMenus::TMainMenus(TMainActions& actions, TRibbon& ribbon, QWidget* window)
    : QObject(window)
    , m_actions(actions)
    , m_ribbon(ribbon)
    , m_window(window)
{
    buildRibbon();
}

void TMainMenus::buildRibbon()
{
    TMainActions& a = m_actions;
    // Table order is ribbon order: tabs in order of first mention, groups within a tab in row
    // order, buttons in list order.
    const TGroupRow groups[] = {
        {"Start",
         "Server",
         {a.acServerConnect, a.acServerDisconnect},
         {a.acServerConnectNewWindow, a.acServerAdd, a.acServerEdit, a.acServerDel, a.acServerDuplicate, a.acFavAdd,
          a.acServerRunGroup, a.acServerForgetPassword, a.acSessionScreenshot}},
        {"Start", "Folder", {a.acGroupAdd}, {a.acGroupRen, a.acGroupDel}},
        {"View", "Color", {}, a.ColorSchemeCommands()},
        {"View", "Working size", {}, a.WorkingSizeCommands()},
        {"View", "View", {a.acRefresh}, {a.acMiniView, a.acShowTabGroups, a.acConSet}},
        {"Extras", "RDP Files", {a.acImport, a.acExport}, {}},
        {"Extras", "Tools", {a.acRDS, a.acExplorer, a.acServerPing}, {}},
        {"Help", "Help", {a.acInfo}, {}},
    };
    // Tab names in creation order; a name's index here is used as its tab index in the ribbon,
    // which holds while AddTab appends and nothing else adds tabs: Start is 0, View 1, Extras 2,
    // Help 3.
    QList<QString> tabs;
    for (const TGroupRow& row : groups) {
        const QString tab = QLatin1String(row.tab);
        if (!tabs.contains(tab)) {
            tabs.append(tab);
            m_ribbon.AddTab(tab);
        }
        TRibbonGroup* group = m_ribbon.AddGroup(int(tabs.indexOf(tab)), QLatin1String(row.caption));
        for (QAction* action : row.large)
            group->AddLargeButton(action);
        for (QAction* action : row.small)
            group->AddSmallButton(action);
    }
    // The quick access bar gets Connect, Disconnect and Mini View, the same action objects as the
    // ribbon buttons.
    for (QAction* action : {a.acServerConnect, a.acServerDisconnect, a.acMiniView})
        m_ribbon.AddQuickAccess(action);
    QMenu* menu = m_ribbon.ApplicationMenu();
    const QList<QAction*> appMenu[] = {
        {a.acOptions, a.acClose}, {a.acServerConnect, a.acServerDisconnect}, {a.acServerAdd}};
    // A separator goes between sections but not before the first, because the menu is still empty
    // then; if ApplicationMenu already held items, the first section would get one too.
    for (const QList<QAction*>& section : appMenu) {
        if (!menu->isEmpty())
            menu->addSeparator();
        menu->addActions(section);
    }
    // F5, the debug mode's Ctrl+Shift+D and the keys to the next and previous page work wherever the focus is
    // (but in a session, which takes every key).
    m_window->addAction(a.acRefresh);
    m_window->addAction(a.acDebugToggle);
    m_window->addActions({a.acNextSession, a.acPreviousSession});
}

QMenu* TMainMenus::AttachServerPopup(TServerTreeView& tree)
{
    TMainActions& a = m_actions;
    // Parented to the window, so the window owns and deletes the menu; the returned pointer is not
    // for the caller to delete.
    auto* popup = new QMenu(m_window);
    popup->setObjectName(QStringLiteral("pomServer"));
    auto* values = new QMenu(QStringLiteral("Value to clipboard"), popup);
    values->setObjectName(QStringLiteral("ValueToClipboard1"));
    values->addActions(a.ValueToClipboardCommands());
    // Stored for ServerTasksMenu, which returns null until this method has run; the submenu is
    // created empty here.
    m_serverTasks = new QMenu(QStringLiteral("Server Tasks"), popup);
    m_serverTasks->setObjectName(QStringLiteral("mitServerTasks"));
    const QList<QAction*> sections[] = {
        {a.acServerConnect, a.acServerConnectNewWindow, a.acServerDisconnect, a.acServerRunGroup},
        {a.acServerAdd, a.acServerEdit, a.acServerDel, a.acServerDuplicate, a.acServerForgetPassword},
        {a.acGroupAdd, a.acGroupRen, a.acGroupDel},
        {a.acFavAdd},
        {a.acAjustClientArea, a.acFullscreen, a.acSessionScreenshot, a.acExplorer, m_serverTasks->menuAction(),
         values->menuAction()},
        {a.acFullExpand, a.acFullCollapse},
    };
    for (const QList<QAction*>& section : sections) {
        if (!popup->isEmpty())
            popup->addSeparator();
        popup->addActions(section);
    }
    // customContextMenuRequested gives a point in viewport coordinates, hence the mapping through
    // viewport(); the popup is the connection's context, so the link ends if the menu is deleted.
    connect(&tree, &QWidget::customContextMenuRequested, popup,
            [popup, &tree](const QPoint& at) { popup->popup(tree.viewport()->mapToGlobal(at)); });
    // Kept for ServerPopup and for ShareServerPopup, which needs this call to have happened first.
    m_serverPopup = popup;
    return popup;
}

void TMainMenus::ShareServerPopup(QAbstractItemView& view)
{
    // Null if AttachServerPopup has not run yet.
    QMenu* popup = m_serverPopup;
    // Without CustomContextMenu the view would not emit the customContextMenuRequested signal
    // connected below.
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view, &QWidget::customContextMenuRequested, popup,
            [popup, &view](const QPoint& at) { popup->popup(view.viewport()->mapToGlobal(at)); });
}

QMenu* TMainMenus::AttachOverviewPopup(TFrameOverview& overview)
{
    TMainActions& a = m_actions;
    auto* popup = new QMenu(m_window);
    popup->setObjectName(QStringLiteral("pomOverview"));
    popup->addActions({a.acServerConnect, a.acServerConnectNewWindow, a.acServerDisconnect});
    popup->addSeparator();
    popup->addAction(a.mitOverviewEditServer);
    popup->addSeparator();
    popup->addMenu(overview.ShowColumnsMenu());
    popup->addSeparator();
    popup->addAction(a.acExport);
    // Relabelled each time the menu opens: with three rows selected the text becomes "Edit
    // Servers", with one or none "Edit Server"; the action is the connection's context.
    connect(popup, &QMenu::aboutToShow, a.mitOverviewEditServer, [&overview, edit = a.mitOverviewEditServer] {
        edit->setText(overview.SelectedElements().size() > 1 ? QStringLiteral("Edit Servers")
                                                             : QStringLiteral("Edit Server"));
    });
    // The overview's point goes to popup unmapped, so it is taken as a global screen position.
    connect(&overview, &TFrameOverview::popupRequested, popup, [popup](const QPoint& at) { popup->popup(at); });
    return popup;
}

QMenu* TMainMenus::AttachFavoritesPopup(QAbstractItemView& list)
{
    TMainActions& a = m_actions;
    // Three separated sections: the session commands, removal, then moving the entry up or down.
    return attachListPopup("pomFav",
                           {{a.acServerConnect, a.acServerConnectNewWindow, a.acServerDisconnect},
                            {a.acFavRemove},
                            {a.pomFavMoveup, a.pomFavMovedown}},
                           list);
}

QMenu* TMainMenus::AttachHistoryPopup(QAbstractItemView& list)
{
    // A single section, so this popup gets no separators.
    return attachListPopup("pomHistory", {{m_actions.acHistoryRemove}}, list);
}

QMenu* TMainMenus::attachListPopup(const char* name, const QList<QList<QAction*>>& sections, QAbstractItemView& list)
{
    auto* popup = new QMenu(m_window);
    popup->setObjectName(QLatin1String(name));
    for (const QList<QAction*>& section : sections) {
        if (!popup->isEmpty())
            popup->addSeparator();
        popup->addActions(section);
    }
    // Set here so the list emits the customContextMenuRequested signal connected next.
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, popup,
            [popup, &list](const QPoint& at) { popup->popup(list.viewport()->mapToGlobal(at)); });
    return popup;
}
