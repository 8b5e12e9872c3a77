#pragma once

#include <QTreeView>

#include <functional>

class TImageList;
class TServerTreeModel;

/// The server tree: folders and servers with the shared pictures, folder pictures that follow expansion,
/// the tree's keys as requests, and drag and drop of any node onto another folder node. One node at most is
/// selected, and it is always the current one: the window reads the current index as the selection.
class TServerTreeView : public QTreeView
{
    Q_OBJECT

public:
    TServerTreeView(TServerTreeModel& model, const TImageList& images, QWidget* parent = nullptr);

    /// The hint of a node: the server's address, empty for folders.
    void SetHintProvider(std::function<QString(const QModelIndex&)> provider) { m_hint = std::move(provider); }
    void FullExpand() { expandAll(); }
    void FullCollapse() { collapseAll(); }
    void SelectAbsolute(int absoluteIndex);
    /// Makes the node the current one and scrolls it into sight; nothing for an invalid index.
    void SelectNode(const QModelIndex& index);

Q_SIGNALS:
    void deleteRequested();
    void insertRequested();
    void connectRequested();
    void editRequested();
    /// A node was dropped onto a folder node other than itself; the tree itself does not change.
    void moveRequested(const QModelIndex& dragged, const QModelIndex& target);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    /// The node a drag from this view carries; invalid for any other drag.
    QModelIndex draggedNode(const QDropEvent& event) const;
    /// The folder node under the cursor when the dragged node may land there; invalid otherwise.
    QModelIndex dropTarget(const QDropEvent& event) const;

    TServerTreeModel& m_model;
    std::function<QString(const QModelIndex&)> m_hint;
};
