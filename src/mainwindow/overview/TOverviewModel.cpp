/*
 * Shows the elements that pass a filter as table rows, one element pointer per row, with each
 * cell's text worked out from the element whenever a view asks. Fill and Clear reset the rows.
 * SortByColumn reorders them in place as a layout change, so views and their selections follow.
 * Each change to m_rows is followed by reindex(), which keeps the element-to-row hash behind RowOf
 * and UpdateElement in step. The header shows the matching count on the Name column and a
 * direction picture on the one sorted column.
 */
#include "mainwindow/overview/TOverviewModel.h"

#include "core/TOverviewColumns.h"
#include "core/TQVRDElementList.h"
#include "mainwindow/widgets/TImageList.h"
#include "support/TAscii.h"
#include "support/TItemRoles.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <numeric>

TOverviewModel::TOverviewModel(const TImageList& images, QObject* parent)
    : QAbstractTableModel(parent)
    , m_images(images)
    , m_nameCaption(TOverviewColumns::Caption(TOverviewColumns::Name))
{}

void TOverviewModel::Fill(const TQVRDElementList& list, const QString& filter, const QString& rootFolder)
{
    beginResetModel();
    m_rows.clear();
    m_rootFolder = rootFolder;
    // The filter is upper-cased once here, and each element is tested against this same needle.
    const QString needle = TAscii::upper(filter);
    for (int i = 0; i < list.Count(); ++i) {
        TQVRDElement* element = list.At(i);
        if (element->MatchesUpperFilter(needle))
            m_rows.append(element);
    }
    // The hash is rebuilt before endResetModel, so views that ask for rows right after the reset
    // already get correct RowOf answers.
    reindex();
    // For example, 12 matching elements give "Name (12)". The count stays fixed until the next
    // Fill, because Clear leaves the caption alone.
    m_nameCaption = QStringLiteral("%1 (%2)").arg(TOverviewColumns::Caption(TOverviewColumns::Name)).arg(m_rows.size());
    endResetModel();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
    // Fill keeps list order, so any earlier sort picture is dropped and that column's header is
    // re-announced.
    setSortIndicator(-1, -1);
}

void TOverviewModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    // Clear also keeps the last fill's caption and sort indicator.
    m_rowOf.clear();
    endResetModel();
}

TQVRDElement* TOverviewModel::Element(int row) const
{
    // Out-of-range rows give nullptr, which CellText turns into an empty string.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

int TOverviewModel::RowOf(const TQVRDElement* element) const
{
    return m_rowOf.value(element, -1);
}

void TOverviewModel::UpdateElement(const TQVRDElement* element)
{
    // An element that was filtered out has row -1, so no signal is emitted for it.
    const int row = RowOf(element);
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, TOverviewColumns::Count - 1));
}

void TOverviewModel::SortByColumn(int column, bool descending)
{
    setSortIndicator(column, descending ? TImageList::SortDescending : TImageList::SortAscending);
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each key is built once per row rather than once per comparison.
    QStringList keys;
    keys.reserve(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        keys.append(CellText(row, column));
    QList<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps equal keys in list order in both directions, because descending tests
    // result > 0 rather than reversing the order.
    std::stable_sort(order.begin(), order.end(), [&keys, descending](int a, int b) {
        const int result = TAscii::compareIgnoringCase(keys.at(a), keys.at(b));
        return descending ? result > 0 : result < 0;
    });

    QList<TQVRDElement*> sorted;
    sorted.reserve(m_rows.size());
    // This is the inverse of order. For example, order [2,0,1], meaning new row 0 was old row 2,
    // gives newRowOfOld [1,2,0].
    QList<int> newRowOfOld(m_rows.size());
    for (int newRow = 0; newRow < order.size(); ++newRow) {
        sorted.append(m_rows.at(order.at(newRow)));
        newRowOfOld[order.at(newRow)] = newRow;
    }
    // Persistent indexes, such as the selection and the current item, move to their rows' new
    // positions and keep their columns.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOfOld.at(old.row()), old.column()));
    // The rows are replaced and rehashed before layoutChanged, so views never see stale RowOf
    // values.
    m_rows = std::move(sorted);
    reindex();
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TOverviewModel::setSortIndicator(int column, int imageIndex)
{
    // The old column is kept so its header can lose its picture. Both headers are re-announced,
    // and -1 is skipped.
    const int previous = m_sortColumn;
    m_sortColumn = column;
    m_sortImage = imageIndex;
    for (const int changed : {previous, column}) {
        if (changed >= 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, changed, changed);
    }
}

QString TOverviewModel::CellText(int row, int column) const
{
    const TQVRDElement* element = Element(row);
    return element ? TOverviewColumns::Text(*element, column, m_rootFolder, m_dates) : QString();
}

int TOverviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TOverviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : TOverviewColumns::Count;
}

QVariant TOverviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case TItemRoles::ImageIndex:
    case TItemRoles::SelectedImageIndex:
        if (index.column() != TOverviewColumns::Name)
            return {};
        // The element's state picture: idle, the connecting animation, connected.
        return m_rows.at(index.row())->ImageIndex;
    case Qt::BackgroundRole:
        // Every other row is tinted, counted on the rows as shown, so sorting keeps the stripes.
        if (index.row() % 2 != 0)
            return {};
        return QVariant::fromValue(EvenRowColor());
    default:
        return {};
    }
}

QColor TOverviewModel::EvenRowColor()
{
    // The palette is read on each call, so a palette change shows on the next paint.
    const QPalette palette = QGuiApplication::palette();
    const QColor base = palette.color(QPalette::Base);
    const QColor tint = palette.color(QPalette::Highlight);
    constexpr float share = 0.1f;
    // Each channel moves 10% of the way toward the highlight. For example, base red 1.0 and
    // highlight red 0.2 give 1.0 + (0.2 - 1.0) * 0.1 = 0.92.
    const auto mix = [](float a, float b) { return a + (b - a) * share; };
    return QColor::fromRgbF(mix(base.redF(), tint.redF()), mix(base.greenF(), tint.greenF()),
                            mix(base.blueF(), tint.blueF()));
}

QVariant TOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= TOverviewColumns::Count)
        return {};
    if (role == Qt::DisplayRole)
        return section == TOverviewColumns::Name ? m_nameCaption : TOverviewColumns::Caption(section);
    if (role == Qt::DecorationRole && HeaderImage(section) >= 0)
        return m_images.Icon(HeaderImage(section));
    return {};
}

void TOverviewModel::reindex()
{
    m_rowOf.clear();
    m_rowOf.reserve(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        m_rowOf.insert(m_rows.at(row), row);
}
