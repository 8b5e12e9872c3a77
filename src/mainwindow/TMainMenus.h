#pragma once

#include <QList>
#include <QObject>

class QAbstractItemView;
class QAction;
class QMenu;
class QWidget;
class TFrameOverview;
class TMainActions;
class TRibbon;
class TServerTreeView;

/// Where each command shows: the ribbon's tabs and groups, the quick access bar, the application menu and
/// the popup menus of the server tree and the overview, each described once as a table.
class TMainMenus : public QObject
{
    Q_OBJECT

public:
    TMainMenus(TMainActions& actions, TRibbon& ribbon, QWidget* window);

    /// The server tree's popup; the tree selects the node under the cursor before it opens.
    QMenu* AttachServerPopup(TServerTreeView& tree);
    /// The server popup for another view (the tags tree); its commands still act on the server tree's node.
    void ShareServerPopup(QAbstractItemView& view);
    QMenu* ServerPopup() const { return m_serverPopup; }
    /// The server popup's "Server Tasks" submenu, filled each time the popup opens.
    QMenu* ServerTasksMenu() const { return m_serverTasks; }
    /// The overview's popup, with "Edit Server" or "Edit Servers" after the number of selected rows.
    QMenu* AttachOverviewPopup(TFrameOverview& overview);
    /// The favorites list's popup; its commands act on the entry selected in the list, or on the tree's
    /// server, which follows that entry.
    QMenu* AttachFavoritesPopup(QAbstractItemView& list);
    QMenu* AttachHistoryPopup(QAbstractItemView& list);

private:
    void buildRibbon();
    /// A popup of `sections` (separated) for a list, opened where the list asks for its context menu.
    QMenu* attachListPopup(const char* name, const QList<QList<QAction*>>& sections, QAbstractItemView& list);

    TMainActions& m_actions;
    TRibbon& m_ribbon;
    QWidget* m_window;
    QMenu* m_serverPopup = nullptr;
    QMenu* m_serverTasks = nullptr;
};
