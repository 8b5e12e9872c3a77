/*
 * Builds the overview page: a top bar with an icon, a label and a filter box, over a table backed
 * by TOverviewModel. Typing starts a single-shot timer whose timeout calls FillOverview, which
 * refills the model from the source given by SetSource or FollowConnections. Header clicks toggle
 * the sort direction kept per column in m_columns. Each "Show Columns" item holds its column's
 * checked state and width in its data, and ReadLayout and WriteLayout move these to and from the
 * layout store.
 */
#include "mainwindow/overview/TFrameOverview.h"

#include "core/TConnectionEvents.h"
#include "core/TOverviewColumns.h"
#include "core/TQVRDElement.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/widgets/TImageList.h"
#include "mainwindow/widgets/TImageListDelegate.h"
#include "mainwindow/widgets/TPaletteColor.h"
#include "persist/TIniFile.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using namespace TOverviewColumns;

// One "Show Columns" item: its column, the name its store keys start with, its default check and
// width, and whether the check and the width are read and written.
struct ShowColumnEntry
{
    int column;
    const char* component;
    bool checked;
    // The width the item's data starts with, given to the column at start when it is ticked.
    int storedWidth;
    bool storeChecked;
    bool storeWidth;
};

// The "Show Columns" items in menu order, with the component names the layout store keys them by.
constexpr ShowColumnEntry kShowColumnItems[] = {
    {ConnectionTime, "mitConnectionTime", true, 120, true, false},
    {Username, "mitUsername", true, 120, true, true},
    {Domain, "mitDomain", true, 70, true, true},
    {Description, "mitDescription", true, 80, true, true},
    {Folder, "mitFolder", true, 70, true, true},
    {Filename, "mitFilename", false, 80, true, true},
    {RdpPort, "mitRDPPort", true, 50, true, true},
    {ConnectToConsole, "mitConnectToConsole", true, 50, true, false},
    {SmartSize, "mitSmartSize", true, 50, true, true},
    {CreationTime, "mitCreationTime", true, 80, true, false},
    {LastWrite, "mitLastWrite", true, 80, true, false},
    {Alias, "mitAlias", true, 50, false, false},
};

// Columns that take their item's stored width when the window starts.
constexpr int kStartWidthColumns[] = {Username, Domain,  ConnectionTime, Description,      Folder,
                                      Filename, RdpPort, SmartSize,      ConnectToConsole, Alias};

constexpr int kKeyDelayMs = 200;
} // namespace

// m_columns starts with one default state per column: no sort and no remembered width.
TFrameOverview::TFrameOverview(const TImageList& images, QWidget* parent)
    : QWidget(parent)
    , m_model(new TOverviewModel(images, this))
    , m_topBar(new QWidget)
    , m_lookFor(new QLabel(QStringLiteral("&Look for:")))
    , m_filter(new QLineEdit)
    , m_list(new QTableView)
    , m_keyDelay(new QTimer(this))
    , m_showColumns(new QMenu(QStringLiteral("Show Columns"), this))
    , m_columns(Count)
{
    setObjectName(QStringLiteral("FrameOverview"));
    m_filter->setObjectName(QStringLiteral("bteFilter"));
    // The buddy lets the label's Alt+L mnemonic move focus into the filter box.
    m_lookFor->setBuddy(m_filter);
    QAction* clear =
        m_filter->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    clear->setToolTip(QStringLiteral("Clear"));
    // Clearing changes the text, so the textChanged connection below schedules a refill as well.
    connect(clear, &QAction::triggered, this, [this] {
        m_filter->clear();
        m_filter->setFocus();
    });
    connect(m_filter, &QLineEdit::textChanged, this, &TFrameOverview::StartKeyDelay);
    // The filter is watched so that Return or Enter typed in it acts on the list; see eventFilter.
    m_filter->installEventFilter(this);

    auto* icon = new QLabel;
    icon->setPixmap(images.Icon(TImageList::ServerIdle).pixmap(16, 16));
    auto* bar = new QHBoxLayout(m_topBar);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(icon);
    bar->addWidget(m_lookFor);
    bar->addWidget(m_filter, 1);
    m_topBar->setAutoFillBackground(true);

    m_list->setObjectName(QStringLiteral("ListViewOverviewFilter"));
    m_list->setAccessibleName(QStringLiteral("Servers"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TImageListDelegate(images, m_list));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->setWordWrap(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep a fixed height of the font height plus 6 pixels.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    QHeaderView* header = m_list->horizontalHeader();
    // A minimum of 0 lets the user drag a section down to nothing without hiding it.
    header->setMinimumSectionSize(0);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Every column starts at its initial width; a width of 0 or less hides it through
    // SetColumnWidth.
    for (int column = 0; column < Count; ++column)
        SetColumnWidth(column, InitialWidth(column));
    connect(header, &QHeaderView::sectionClicked, this, &TFrameOverview::ColumnClick);
    // A right click on the header remembers that column's current width first, which
    // ShowColumnClick restores when the column is ticked again, and then asks for the popup at the
    // global point.
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
        ColumnRightClick(header->logicalIndexAt(at));
        Q_EMIT popupRequested(header->mapToGlobal(at));
    });
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Q_EMIT popupRequested(m_list->viewport()->mapToGlobal(at)); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, &TFrameOverview::activateSelection);
    // Only the first selected element in row order is reported; value(0) gives null when nothing
    // is selected.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QList<TQVRDElement*> selected = SelectedElements();
        Q_EMIT rowSelected(selected.value(0));
    });

    for (const ShowColumnEntry& entry : kShowColumnItems) {
        // Plain captions without accelerators, so each item's text stays the column's caption.
        QAction* item = m_showColumns->addAction(Caption(entry.column));
        item->setObjectName(QLatin1String(entry.component));
        item->setCheckable(true);
        item->setChecked(entry.checked);
        // The item's data is the width its column gets when shown; ReadLayout may replace it with
        // a stored value.
        item->setData(entry.storedWidth);
        m_columnItems.insert(entry.column, item);
        connect(item, &QAction::triggered, this, [this, item] { ShowColumnClick(item); });
    }

    m_keyDelay->setInterval(kKeyDelayMs);
    m_keyDelay->setSingleShot(true);
    // FillOverview stops the timer itself, so calling it directly also cancels a refill that is
    // still pending.
    connect(m_keyDelay, &QTimer::timeout, this, &TFrameOverview::FillOverview);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    layout->addWidget(m_list, 1);
}

void TFrameOverview::SetSource(const TQVRDElementList* list, const QString& rootFolder)
{
    // Only stores the source; nothing is shown until FillOverview runs.
    m_source = list;
    m_rootFolder = rootFolder;
}

void TFrameOverview::FollowConnections(const TConnectionEvents& events,
                                       std::function<std::pair<const TQVRDElementList*, QString>()> source)
{
    // Changes to an element's record or state redraw its row only, without refilling the list.
    connect(&events, &TConnectionEvents::elementChanged, m_model, &TOverviewModel::UpdateElement);
    connect(&events, &TConnectionEvents::stateChanged, m_model, &TOverviewModel::UpdateElement);
    // A rebuilt list asks source for the new list and root folder, then refills through the key
    // delay instead of at once.
    connect(&events, &TConnectionEvents::elementsRebuilt, this, [this, source = std::move(source)] {
        const auto [list, rootFolder] = source();
        SetSource(list, rootFolder);
        StartKeyDelay();
    });
    // The source is dropped before the rows are cleared, so a pending refill that fires later
    // finds no source and does nothing.
    connect(&events, &TConnectionEvents::listReleased, this, [this] {
        SetSource(nullptr, {});
        Clear();
    });
}

void TFrameOverview::StartKeyDelay()
{
    // A running delay is not restarted: typing refills at most every 200 ms, not only after a pause.
    if (!m_keyDelay->isActive())
        m_keyDelay->start();
}

void TFrameOverview::FillOverview()
{
    m_keyDelay->stop();
    if (!m_source)
        return;
    // Painting pauses while the model refills. filled is emitted even when the filter matches
    // nothing.
    m_list->setUpdatesEnabled(false);
    m_model->Fill(*m_source, m_filter->text(), m_rootFolder);
    m_list->setUpdatesEnabled(true);
    Q_EMIT filled();
}

void TFrameOverview::Clear()
{
    m_model->Clear();
}

void TFrameOverview::ColumnClick(int column)
{
    // Columns outside 0 to Count-1 are ignored.
    if (column < 0 || column >= Count)
        return;
    ColumnState& state = m_columns[column];
    // None and Ascending both lead to Descending, so the first click on a column sorts it
    // descending and each later click flips the direction.
    state.sort =
        state.sort == ColumnState::Sort::Descending ? ColumnState::Sort::Ascending : ColumnState::Sort::Descending;
    m_model->SortByColumn(column, state.sort == ColumnState::Sort::Descending);
}

void TFrameOverview::ColumnRightClick(int column)
{
    if (column >= 0 && column < Count)
        m_columns[column].rememberedWidth = ColumnWidth(column);
}

void TFrameOverview::ShowColumnClick(QAction* item)
{
    // The column is found from the item's caption, which is why captions carry no accelerators; a
    // caption that matches no column gives a negative value and nothing changes.
    const int column = FromCaption(item->text());
    if (column < 0)
        return;
    const int remembered = m_columns.at(column).rememberedWidth;
    // Unticking hides the column. Ticking restores the width remembered at the last header right
    // click, or 50 pixels when none was remembered. The item's data then takes the resulting
    // width, which is 0 when the column is hidden.
    SetColumnWidth(column, !item->isChecked() ? 0 : (remembered != 0 ? remembered : 50));
    item->setData(ColumnWidth(column));
}

int TFrameOverview::ColumnWidth(int column) const
{
    const QHeaderView* header = m_list->horizontalHeader();
    // A hidden section reports 0, whatever size the header still keeps for it.
    return header->isSectionHidden(column) ? 0 : header->sectionSize(column);
}

void TFrameOverview::SetColumnWidth(int column, int width)
{
    QHeaderView* header = m_list->horizontalHeader();
    // A width of 0 or less hides the section and keeps its size; a positive width shows and
    // resizes it.
    header->setSectionHidden(column, width <= 0);
    if (width > 0)
        header->resizeSection(column, width);
}

QList<int> TFrameOverview::ColumnWidths() const
{
    QList<int> widths;
    for (int column = 0; column < Count; ++column)
        widths.append(ColumnWidth(column));
    return widths;
}

void TFrameOverview::ShowItem(const TQVRDElement* element)
{
    // A negative row means the element is not in the model's rows, and nothing scrolls.
    const int row = m_model->RowOf(element);
    if (row >= 0)
        m_list->scrollTo(m_model->index(row, 0));
}

QList<TQVRDElement*> TFrameOverview::SelectedElements() const
{
    // selectedRows promises no order, so the rows are sorted to give list order.
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<TQVRDElement*> elements;
    for (const QModelIndex& row : rows)
        elements.append(m_model->Element(row.row()));
    return elements;
}

// Keys are the component name plus ".Checked" or ".Tag", read only where the entry says they are
// stored; a missing key keeps the item's current value.
void TFrameOverview::ReadLayout(const TIniFile& store, const QString& section)
{
    for (const ShowColumnEntry& entry : kShowColumnItems) {
        QAction* item = m_columnItems.value(entry.column);
        const QString name = QLatin1String(entry.component);
        if (entry.storeChecked)
            item->setChecked(store.ReadBool(section, name + QStringLiteral(".Checked"), item->isChecked()));
        if (entry.storeWidth)
            item->setData(store.ReadInteger(section, name + QStringLiteral(".Tag"), item->data().toInt()));
    }
    // A column whose item is unchecked starts hidden, so the list and the menu agree.
    for (const int column : kStartWidthColumns) {
        const QAction* item = m_columnItems.value(column);
        // For example, mitUsername checked with a stored Tag of 140 gives the Username column 140
        // pixels. CreationTime and LastWrite are not in the list, so they keep their initial
        // widths whatever their items say.
        SetColumnWidth(column, item->isChecked() ? item->data().toInt() : 0);
    }
}

// Writes exactly the keys ReadLayout reads; the store's return values are ignored.
void TFrameOverview::WriteLayout(TIniFile& store, const QString& section) const
{
    for (const ShowColumnEntry& entry : kShowColumnItems) {
        const QAction* item = m_columnItems.value(entry.column);
        const QString name = QLatin1String(entry.component);
        if (entry.storeChecked)
            (void)store.WriteBool(section, name + QStringLiteral(".Checked"), item->isChecked());
        if (entry.storeWidth)
            (void)store.WriteInteger(section, name + QStringLiteral(".Tag"), item->data().toInt());
    }
}

void TFrameOverview::SetAccentColors(const QColor& background, const QColor& labelText)
{
    // Only the top bar's background and the label's text colour change; the table keeps its own
    // palette.
    SetPaletteColor(*m_topBar, QPalette::Window, background);
    SetPaletteColor(*m_lookFor, QPalette::WindowText, labelText);
}

void TFrameOverview::activateSelection()
{
    const QList<TQVRDElement*> selected = SelectedElements();
    // Activates the first selected row in list order; with nothing selected, nothing is emitted.
    if (!selected.isEmpty())
        Q_EMIT rowActivated(selected.first());
}

bool TFrameOverview::eventFilter(QObject* watched, QEvent* event)
{
    // Return or Enter in the filter box is consumed and activates the selection, so the line edit
    // never handles it; every other key reaches the box as usual.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            activateSelection();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
