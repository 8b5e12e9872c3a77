#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class QMenu;
class TNavBar;
class TQuickListView;
class TQuickListReactions;
class TStatusUpdater;

/// The favorites list above the server tree: adding the selected server (command or a node dropped from the
/// tree), removing an entry, moving entries up and down, and the shared list reactions.
class TFavoritesPane : public QObject
{
    Q_OBJECT

public:
    TFavoritesPane(const TGuiServices& services, TQuickListView& view, QMenu& popup, TNavBar& serverPane,
                   int serverGroup, TStatusUpdater& status, QObject* parent = nullptr);

    TQuickListReactions& Reactions() const { return *m_reactions; }

    void acFavAddExecute();
    void acFavRemoveExecute();
    void pomFavMoveupClick();
    void pomFavMovedownClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pomFavPopup();
    int selectedRow() const;
    void move(int delta);
    /// A drag over the list is welcome when it carries a server node from the tree.
    bool acceptsDrag(const QEvent* event) const;

    TGuiServices m_services;
    TQuickListView& m_view;
    /// Compared with what the filter hears of; the view may be half destroyed by then, so it is not asked.
    const QObject* m_viewport;
    TStatusUpdater& m_status;
    TQuickListReactions* m_reactions;
};
