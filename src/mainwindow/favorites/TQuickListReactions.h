#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

#include <functional>

class QAbstractItemView;
class QModelIndex;
class TNavBar;
class TQVRDElement;

/// What the favorites and the history list share: selecting an entry shows its connection in the server tree
/// (when the options say so), and a double click or Enter connects it or shows its session.
class TQuickListReactions : public QObject
{
    Q_OBJECT

public:
    /// `elementOf` answers the connection of an entry, none for a header or a connection that is not loaded.
    TQuickListReactions(const TGuiServices& services, QAbstractItemView& view, TNavBar& serverPane, int serverGroup,
                        std::function<TQVRDElement*(const QModelIndex&)> elementOf, QObject* parent = nullptr);

    /// While suspended, a current entry that changes under the list (its row removed, say) is not shown in the
    /// server tree: only the user's choice is.
    void SetSuspended(bool suspended) { m_suspended = suspended; }

Q_SIGNALS:
    /// Connect the element, or show its session.
    void chosen(const TQVRDElement* element);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListViewChange(const QModelIndex& current);
    void ListViewDblClick(const QModelIndex& index);

    TGuiServices m_services;
    QAbstractItemView& m_view;
    TNavBar& m_serverPane;
    int m_serverGroup;
    std::function<TQVRDElement*(const QModelIndex&)> m_elementOf;
    bool m_suspended = false;
};
