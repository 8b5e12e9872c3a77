/*
 * A modal dialog that lists ping targets and shows each row's result while a TPingRun works
 * through the hosts. FillList builds the rows, the Start button passes the IP column of every row
 * to the run, and the run reports back through rowsStarted and rowFinished by row index, so rows
 * must keep their positions during a run. A row that answers emits answered with the target number
 * stored on it. Start is disabled while a run is under way and enabled again when it finishes, is
 * cancelled or the list is refilled.
 */
#include "tools/ping/TFormPing.h"

#include "tools/ping/TPingRun.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The three state icons are loaded once and shared by every row.
TFormPing::TFormPing(QWidget* parent)
    : QDialog(parent)
    , m_list(new QTreeWidget)
    , m_start(new QPushButton(QStringLiteral("Start")))
    , m_cancel(new QPushButton(QStringLiteral("Cancel")))
    , m_run(new TPingRun(this))
    , m_underWay(StateIcon(RequestUnderWay))
    , m_noReply(StateIcon(NoReply))
    , m_replyReceived(StateIcon(ReplyReceived))
{
    setWindowTitle(QStringLiteral("Server Keep Alive Ping"));
    setModal(true);
    // Wide enough for the reason of a failed row in the last column.
    resize(640, 420);
    m_list->setObjectName(QStringLiteral("ListViewStatus"));
    m_list->setAccessibleName(QStringLiteral("Servers"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHeaderLabels(
        {QStringLiteral("Nr"), QStringLiteral("Host"), QStringLiteral("IP"), QStringLiteral("Result")});
    m_list->setColumnWidth(ColumnNr, 75);
    m_list->setColumnWidth(ColumnHost, 150);
    m_list->setColumnWidth(ColumnIP, 100);
    // The Result column takes whatever width the three fixed columns leave.
    m_list->header()->setStretchLastSection(true);
    m_start->setObjectName(QStringLiteral("BitBtnStart"));
    m_cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    m_start->setDefault(true);
    m_cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, &TFormPing::BitBtnStartClick);
    connect(m_cancel, &QPushButton::clicked, this, &TFormPing::BitBtnCancelClick);
    connect(m_run, &TPingRun::rowsStarted, this, &TFormPing::rowsStarted);
    connect(m_run, &TPingRun::rowFinished, this, &TFormPing::rowFinished);
    // A run that ends by itself enables Start again.
    connect(m_run, &TPingRun::finished, m_start, [this] { m_start->setEnabled(true); });
}

// A state outside the three known ones gets a null icon.
QIcon TFormPing::StateIcon(int state)
{
    switch (state) {
    case RequestUnderWay:
        return QIcon(QStringLiteral(":/ping/ping-underway.svg"));
    case NoReply:
        return QIcon(QStringLiteral(":/ping/ping-noreply.svg"));
    case ReplyReceived:
        return QIcon(QStringLiteral(":/ping/ping-reply.svg"));
    default:
        return {};
    }
}

void TFormPing::FillList(const QList<Target>& targets)
{
    // Stops any run before the rows it reports by index are replaced.
    m_run->Cancel();
    m_start->setEnabled(true);
    m_list->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(targets.size());
    for (const Target& target : targets) {
        auto* row =
            new QTreeWidgetItem(QStringList{QString::number(rows.size() + 1), target.Name, target.Address, QString()});
        row->setData(ColumnNr, ElementRole, target.Number);
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);
}

void TFormPing::BitBtnStartClick()
{
    // A second click during a run is ignored.
    if (m_run->Running())
        return;
    m_start->setEnabled(false);
    QStringList hosts;
    hosts.reserve(m_list->topLevelItemCount());
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        hosts.append(m_list->topLevelItem(row)->text(ColumnIP));
    m_run->Start(hosts, m_timeout);
}

void TFormPing::BitBtnCancelClick()
{
    reject();
}

// Escape and closing the window also end up here, so the run is cancelled however the dialog is
// left.
void TFormPing::reject()
{
    m_run->Cancel();
    m_start->setEnabled(true);
    QDialog::reject();
}

void TFormPing::setRowState(int row, State state, const QString& result)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // Reports for rows that no longer exist are ignored.
    if (!item)
        return;
    item->setData(ColumnNr, StateRole, int(state));
    // Both NoReply and Failed use the no-reply icon; only the Result text tells them apart.
    item->setIcon(ColumnNr, state == RequestUnderWay ? m_underWay : state == NoReply ? m_noReply : m_replyReceived);
    item->setText(ColumnResult, result);
    item->setToolTip(ColumnResult, result);
}

void TFormPing::rowsStarted(int first, int last)
{
    for (int row = first; row <= last; ++row)
        setRowState(row, RequestUnderWay, QString());
    // The newest request in sight; one scroll per batch is enough to follow the run.
    if (QTreeWidgetItem* item = m_list->topLevelItem(last))
        m_list->scrollToItem(item);
}

void TFormPing::rowFinished(int row, TIcmpEcho::Outcome outcome, const QString& address, const QString& error)
{
    switch (outcome) {
    case TIcmpEcho::Outcome::Answered:
        setRowState(row, ReplyReceived, QStringLiteral("Reply from %1").arg(address));
        if (const QTreeWidgetItem* item = m_list->topLevelItem(row))
            Q_EMIT answered(item->data(ColumnNr, ElementRole).toInt());
        break;
    case TIcmpEcho::Outcome::NoReply:
        setRowState(row, NoReply, QStringLiteral("No reply"));
        break;
    case TIcmpEcho::Outcome::Failed:
        // A failed request shows the error text from the run in place of "No reply".
        setRowState(row, NoReply, error);
        break;
    }
}
