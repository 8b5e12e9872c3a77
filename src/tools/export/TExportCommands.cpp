/*
 * Connects the export action to acExportExecute. That method copies the overview's rows and
 * selection into the export wizard, runs the wizard modally and then stores its settings.
 */
#include "TExportCommands.h"

#include "TFormExport.h"
#include "core/TAppCore.h"
#include "core/TOverviewColumns.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>

TExportCommands::TExportCommands(const TGuiServices& services, TFormExport& dialog, TFrameOverview& overview,
                                 QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_dialog(dialog)
    , m_overview(overview)
{
    connect(services.Actions.acExport, &QAction::triggered, this, &TExportCommands::acExportExecute);
}

void TExportCommands::acExportExecute()
{
    TAppCore& core = m_services.Core;
    // Returns when there is no list or no settings yet, or when the wizard is already open.
    if (!core.List || !core.Settings || m_dialog.isVisible())
        return;
    const QList<TQVRDElement*> selectedElements = m_overview.SelectedElements();
    // A set makes each row's lookup cheap; elements are matched by pointer.
    const QSet<const TQVRDElement*> selected(selectedElements.cbegin(), selectedElements.cend());
    // A filtered or not yet refilled list would offer only some connections; an unfiltered one keeps the
    // order the user sorted it in.
    const bool refill = !m_overview.FilterBox().text().isEmpty() || m_overview.KeyDelay().isActive();
    // The filter box is cleared in every case, but only a non-empty filter or a pending key-delay
    // timer forces an immediate refill.
    m_overview.FilterBox().clear();
    if (refill)
        m_overview.FillOverview();

    const TOverviewModel& model = m_overview.Model();
    QList<QStringList> rows;
    QList<bool> ticks;
    rows.reserve(model.rowCount());
    ticks.reserve(model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        cells.reserve(TOverviewColumns::Count);
        for (int column = 0; column < TOverviewColumns::Count; ++column)
            cells.append(model.CellText(row, column));
        rows.append(std::move(cells));
        ticks.append(selected.contains(model.Element(row)));
    }
    // The field ticks as the settings file holds them; a field it does not name follows its column's
    // visibility.
    const QMap<int, bool> stored = core.Settings->ReadExportFields();
    QList<bool> fields;
    for (int column = 0; column < TOverviewColumns::Count; ++column)
        fields.append(stored.value(column, m_overview.ColumnWidth(column) > 0));
    m_dialog.Prepare(fields, std::move(rows), ticks, core.Settings->Export);
    m_dialog.exec();
    // The program may close, or drop its settings, while the modal wizard runs; the wizard's
    // settings are then not stored.
    if (core.Closing() || !core.Settings)
        return;
    core.Settings->Export = m_dialog.Settings();
}
