/*
 * Wraps the server tree's current node for the commands that act on it. The tree's current-node
 * changes are re-emitted as `currentChanged` only while the core is ready and not closing. A node
 * is mapped to its connection by passing its number to the core list's `FindByNumber`, and a
 * connection's node is restyled and selected through the core tree model. `SetNavigation` must be
 * called before `FocusServerTree` can check the pane; until then focus always goes to the tree.
 */
#include "mainwindow/TServerSelection.h"

#include "core/TAppCore.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TNavBar.h"

TServerSelection::TServerSelection(TAppCore& core, TServerTreeView& tree, QWidget& window, QObject* parent)
    : QObject(parent)
    , m_core(core)
    , m_tree(tree)
    , m_window(window)
{
    // The signal's arguments are ignored: `AnnounceCurrent` re-reads `currentIndex`, so a direct
    // call reports the same node the signal would.
    connect(tree.selectionModel(), &QItemSelectionModel::currentChanged, this, &TServerSelection::AnnounceCurrent);
    // The tree's hint for a node is its connection's full address. It is empty for a folder node,
    // for a number with no element, or before the list exists.
    tree.SetHintProvider([this](const QModelIndex& index) {
        const TQVRDElement* e =
            m_core.List ? m_core.List->FindByNumber(index.data(TTreeModel::NodeDataRole).toInt()) : nullptr;
        return e ? e->RdpFile().FullAddress : QString();
    });
}

void TServerSelection::AnnounceCurrent()
{
    // Before start-up has finished and once closing has begun, a selection only selects.
    if (m_core.Ready() && !m_core.Closing())
        Q_EMIT currentChanged(m_tree.currentIndex());
}

void TServerSelection::SetNavigation(TNavBar* navigation, int serverGroup)
{
    m_navigation = navigation;
    m_serverGroup = serverGroup;
}

QModelIndex TServerSelection::CurrentNode() const
{
    return m_tree.currentIndex();
}

TQVRDElement* TServerSelection::GetSelectedElement() const
{
    // A hidden window or a list not built yet gives no element, even when a node is selected.
    if (!m_window.isVisible() || !m_core.List)
        return nullptr;
    const QModelIndex current = m_tree.currentIndex();
    if (!TServerTreeModel::IsServerNode(current))
        return nullptr;
    return m_core.List->FindByNumber(current.data(TTreeModel::NodeDataRole).toInt());
}

bool TServerSelection::SelectServerNode(const TQVRDElement* element, bool select, int selectedImage, int image,
                                        const QString& text)
{
    // When there is no element or no node for its number, nothing is changed and false is
    // returned.
    if (!element || !m_core.Tree.HasServer(element->Number()))
        return false;
    // Negative indexes mean keep. Passing only one index still calls `SetServerImages`, with the
    // other left at -1.
    if (image >= 0 || selectedImage >= 0)
        m_core.Tree.SetServerImages(element->Number(), image, selectedImage);
    if (!text.isEmpty())
        m_core.Tree.SetServerCaption(element->Number(), text);
    if (select)
        m_tree.SelectNode(m_core.Tree.ServerNode(element->Number()));
    return true;
}

void TServerSelection::FocusServerTree()
{
    // Without a navigation pane, focus always goes to the tree. With one, the pane must be
    // visible, wider than zero (not collapsed) and showing the server group.
    const bool paneShown = !m_navigation || (m_navigation->isVisible() && m_navigation->width() > 0 &&
                                             m_navigation->ActiveGroup() == m_serverGroup);
    if (paneShown)
        m_tree.setFocus();
}
