#pragma once

#include <QObject>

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
    /// The overview's popup, with "Edit Server" or "Edit Servers" after the number of selected rows.
    QMenu* AttachOverviewPopup(TFrameOverview& overview);

private:
    void buildRibbon();

    TMainActions& m_actions;
    TRibbon& m_ribbon;
    QWidget* m_window;
};
