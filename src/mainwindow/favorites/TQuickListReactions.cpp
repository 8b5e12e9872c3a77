/*
 * Reacts to a quick list view on behalf of its pane. A change of current row selects that entry's
 * connection in the server tree. A double click, or Return/Enter, opens the server group in the
 * navigation bar and emits chosen. The pane supplies the lookup from row to element, so the same
 * code serves both lists.
 */
#include "mainwindow/favorites/TQuickListReactions.h"

#include "core/TAppCore.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/widgets/TNavBar.h"

#include <QAbstractItemView>
#include <QKeyEvent>

TQuickListReactions::TQuickListReactions(const TGuiServices& services, QAbstractItemView& view, TNavBar& serverPane,
                                         int serverGroup, std::function<TQVRDElement*(const QModelIndex&)> elementOf,
                                         QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_view(view)
    , m_serverPane(serverPane)
    , m_serverGroup(serverGroup)
    , m_elementOf(std::move(elementOf))
{
    // Only the current row matters, so keyboard moves are followed as well as clicks; SetSuspended
    // lets the owner ignore changes it causes itself.
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this, &TQuickListReactions::ListViewChange);
    connect(&view, &QAbstractItemView::doubleClicked, this, &TQuickListReactions::ListViewDblClick);
    view.installEventFilter(this);
}

void TQuickListReactions::ListViewChange(const QModelIndex& current)
{
    const TAppCore& core = m_services.Core;
    // A suspended list, a core that is not ready or is closing, AutoselectServer switched off, or
    // an invalid index all leave the tree as it is.
    if (m_suspended || !core.Ready() || core.Closing() || !core.Options.AutoselectServer || !current.isValid())
        return;
    // Only entries have a picture: a day's header selects nothing.
    const QVariant image = current.data(TItemRoles::ImageIndex);
    // A row with no ImageIndex data, or with a negative one, is taken for a header.
    if (!image.isValid() || image.toInt() < 0)
        return;
    if (const TQVRDElement* e = m_elementOf(current))
        m_services.Selection.SelectServerNode(e);
}

void TQuickListReactions::ListViewDblClick(const QModelIndex& index)
{
    if (!index.isValid() || m_services.Core.Closing())
        return;
    const TQVRDElement* e = m_elementOf(index);
    if (!e)
        return;
    // The group is opened before the signal goes out, so receivers run with it expanded.
    m_serverPane.SetExpanded(m_serverGroup, true);
    Q_EMIT chosen(e);
}

bool TQuickListReactions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter count as a double click on the current row and are consumed, so the
        // view never handles them; with no current row, the invalid index makes the call do
        // nothing.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListViewDblClick(m_view.currentIndex());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
