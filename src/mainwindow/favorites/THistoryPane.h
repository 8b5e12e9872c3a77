#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class QMenu;
class TNavBar;
class TQuickListView;
class TQuickListReactions;

/// The history list: every connection ever connected, under the day it was last used, rebuilt after every
/// status update; "Remove from List" and the shared list reactions.
class THistoryPane : public QObject
{
    Q_OBJECT

public:
    THistoryPane(const TGuiServices& services, TQuickListView& view, QMenu& popup, TNavBar& serverPane, int serverGroup,
                 QObject* parent = nullptr);

    TQuickListReactions& Reactions() const { return *m_reactions; }

    /// Fills the list from the last-used days; cheap when nothing changed.
    void RebuildHistory();
    void acHistoryRemoveExecute();

private:
    TGuiServices m_services;
    TQuickListView& m_view;
    TQuickListReactions* m_reactions;
};
