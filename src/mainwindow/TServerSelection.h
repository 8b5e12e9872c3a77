#pragma once

#include <QModelIndex>
#include <QObject>

class TAppCore;
class TNavBar;
class TQVRDElement;
class TServerTreeView;
class QWidget;

/// The server tree's selection as every command sees it: the selected connection, selecting a connection's
/// node, and the keyboard focus going back to the tree.
class TServerSelection : public QObject
{
    Q_OBJECT

public:
    TServerSelection(TAppCore& core, TServerTreeView& tree, QWidget& window, QObject* parent = nullptr);

    /// The pane whose "RDP Server" group holds the tree (for `FocusServerTree`).
    void SetNavigation(TNavBar* navigation, int serverGroup);

    TServerTreeView& Tree() const { return m_tree; }
    /// The selected node; invalid when none is.
    QModelIndex CurrentNode() const;
    /// The connection of the selected server node; none for a folder, no selection or a hidden window.
    TQVRDElement* GetSelectedElement() const;
    /// Finds the server node of the element and optionally selects it (making it visible), replaces its
    /// pictures (indexes of 0 or more) and its text (when not empty); false when the tree has no such node.
    bool SelectServerNode(const TQVRDElement* element, bool select = true, int selectedImage = -1, int image = -1,
                          const QString& text = {});
    /// Gives the tree the keyboard focus when the navigation pane shows it.
    void FocusServerTree();
    /// Tells the followers about the current node as if it had just been selected (the window's first showing).
    void AnnounceCurrent();

Q_SIGNALS:
    /// The selected node changed while the window is ready and not closing; invalid when nothing is selected.
    void currentChanged(const QModelIndex& current);

private:
    TAppCore& m_core;
    TServerTreeView& m_tree;
    QWidget& m_window;
    TNavBar* m_navigation = nullptr;
    int m_serverGroup = 0;
};
