#include "mainwindow/editor/TSettingsPanelCommands.h"

#include "core/TAppCore.h"
#include "core/TConnectionFiles.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/editor/TFormServerAdd.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/favorites/TRecentPane.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "support/IPrompt.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSplitter>
#include <QTimer>

namespace {
/// A multi edit that is done sooner shows no progress dialog at all.
constexpr int kProgressDelayMs = 300;
} // namespace

TSettingsPanelCommands::TSettingsPanelCommands(const TGuiServices& services, TConnectionSettingsPanel& panel,
                                               TFormServerAdd& dialog, TFrameOverview& overview, TRecentPane& recent,
                                               QSplitter& splitter, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_panel(panel)
    , m_dialog(dialog)
    , m_overview(overview)
    , m_recent(recent)
    , m_splitter(splitter)
{
    TMainActions& a = services.Actions;
    panel.setVisible(a.acConSet->isChecked());
    connect(a.acConSet, &QAction::toggled, this, &TSettingsPanelCommands::acConSetExecute);
    connect(a.acServerEdit, &QAction::triggered, this, &TSettingsPanelCommands::acServerEditExecute);
    connect(a.mitOverviewEditServer, &QAction::triggered, this, &TSettingsPanelCommands::mitOverviewEditServerClick);
    // Alt+Enter edits whatever is selected; the command checks for itself what it can do.
    connect(&services.Selection.Tree(), &TServerTreeView::editRequested, this,
            &TSettingsPanelCommands::acServerEditExecute);
    connect(&panel, &TConnectionSettingsPanel::closeRequested, a.acConSet, [&a] { a.acConSet->setChecked(false); });
    connect(&panel, &TConnectionSettingsPanel::saveRequested, this,
            &TSettingsPanelCommands::BitBtnSaveConnSettingsClick);
    connect(&services.Selection, &TServerSelection::currentChanged, this, &TSettingsPanelCommands::TreeViewRDPChange);
    connect(&m_batchSave, &TBatchSave::saved, this, &TSettingsPanelCommands::adoptSaved);
    // The elements are about to be freed (the window closes): the worker stops after its current file.
    connect(&services.Core.Events, &TConnectionEvents::listReleased, &m_batchSave, &TBatchSave::Cancel);
}

void TSettingsPanelCommands::TreeViewRDPChange(const QModelIndex&)
{
    // A folder leaves the panel as it was.
    if (const TQVRDElement* e = m_services.Selection.GetSelectedElement())
        loadSettingsPanel(*e);
}

void TSettingsPanelCommands::loadSettingsPanel(const TQVRDElement& element)
{
    m_panel.Editor().LoadRecord(element.Name(), element.RdpFile());
    m_panel.LabelName().setText(element.Name());
}

void TSettingsPanelCommands::acConSetExecute()
{
    const bool visible = m_services.Actions.acConSet->isChecked();
    m_panel.setVisible(visible);
    // A panel hidden while the splitter was laid out comes back with no width; give it its own.
    QList<int> sizes = m_splitter.sizes();
    const int at = m_splitter.indexOf(&m_panel);
    if (visible && at > 0 && sizes.value(at) == 0) {
        const int panel = 230;
        sizes[at - 1] = std::max(0, sizes[at - 1] - panel);
        sizes[at] = panel;
        m_splitter.setSizes(sizes);
    }
}

void TSettingsPanelCommands::acServerEditExecute()
{
    m_services.Actions.acConSet->setChecked(true);
    m_panel.Editor().ShowFirstPage();
    m_panel.Editor().EditName->setFocus();
}

void TSettingsPanelCommands::BitBtnSaveConnSettingsClick()
{
    TQVRDElement* e = m_services.Selection.GetSelectedElement();
    if (!e)
        return;
    TFrameServer& editor = m_panel.Editor();
    const QString name = editor.EditName->text();
    TRDPFile edited = e->RdpFile();
    editor.WriteEditorToElement(edited, false);
    // The disk first: the element, the tree and the lists change only once the file is as the user sees it.
    if (name != e->Name())
        m_services.Core.NoteFilesChanged();
    if (TStatus saved = TConnectionFiles::Save(*e, std::move(edited), name); !saved) {
        m_services.Prompt.ShowMessage(saved.error(), IPrompt::Kind::Error);
        return;
    }
    editor.SetLoadedName(name);
    m_panel.LabelName().setText(name);
    Q_EMIT m_services.Core.Events.elementChanged(e);
    m_services.Selection.SelectServerNode(e);
    m_overview.ShowItem(e);
    // After the file step, so that the entry carries the path the connection has now.
    m_recent.PutRecentEdit(*e);
    m_services.Core.Log.AddLog(name, QStringLiteral("Connection Settings changed"), e->RdpFile().FileName,
                               TLogLevel::Info);
    if (m_services.Core.Options.CloseServerEditAfterSave)
        m_services.Actions.acConSet->setChecked(false);
}

void TSettingsPanelCommands::mitOverviewEditServerClick()
{
    // One multi edit at a time: the window takes no input while one is written, but the menu may be quicker.
    if (m_batchSave.Running())
        return;
    const QList<TQVRDElement*> selected = m_overview.SelectedElements();
    if (selected.isEmpty())
        return;
    if (selected.size() == 1) {
        acServerEditExecute();
        return;
    }
    // The dialog runs an event loop: the window may close meanwhile and take the elements with it, so only
    // their numbers are kept across it.
    QList<int> numbers;
    numbers.reserve(selected.size());
    for (const TQVRDElement* e : selected)
        numbers.append(e->Number());
    m_dialog.Prepare(true);
    if (m_dialog.exec() != QDialog::Accepted || m_services.Core.Closing() || !m_services.Core.List)
        return;
    writeMultiEdit(numbers, m_dialog.Editor().MultiChanges());
}

void TSettingsPanelCommands::writeMultiEdit(const QList<int>& numbers, const TRecordChanges& changes)
{
    TAppCore& core = m_services.Core;
    QList<TBatchSave::Job> jobs;
    jobs.reserve(numbers.size());
    for (const int number : numbers) {
        if (const TQVRDElement* e = core.List->FindByNumber(number))
            jobs.append({number, e->RdpFile()});
    }
    m_savedEdits.clear();
    const TBatchSave::Outcome outcome = runBatchSave(std::move(jobs), changes);
    // Closed meanwhile: the lists are gone, and there is no window left to tell.
    if (core.Closing() || !core.List)
        return;
    core.History->PutRecentEdits(m_savedEdits);
    m_recent.ShowEntries();
    // The panel must not keep values the edit just replaced: a later Save would write them back.
    if (const TQVRDElement* e = m_services.Selection.GetSelectedElement())
        loadSettingsPanel(*e);
    if (!outcome.Error.isEmpty()) {
        m_services.Prompt.ShowMessage(outcome.Error, IPrompt::Kind::Error);
        return;
    }
    if (outcome.Cancelled) {
        m_services.Prompt.ShowMessage(
            QStringLiteral("Cancelled: %1 of %2 servers were changed.").arg(outcome.Written).arg(outcome.Total),
            IPrompt::Kind::Information);
        return;
    }
    m_services.Prompt.ShowMessage(QStringLiteral("Multiple Servers changed!"), IPrompt::Kind::Information);
}

TBatchSave::Outcome TSettingsPanelCommands::runBatchSave(QList<TBatchSave::Job> jobs, const TRecordChanges& changes)
{
    const int total = int(jobs.size());
    QProgressDialog progress(QStringLiteral("Saving the changes to %1 servers...").arg(total), QStringLiteral("Cancel"),
                             0, total, m_overview.window());
    progress.setObjectName(QStringLiteral("MultiEditProgress"));
    progress.setWindowTitle(QStringLiteral("Edit Servers"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kProgressDelayMs);
    // The bar is moved directly: the dialog's own setValue spins the event loop while the dialog is modal.
    auto* bar = new QProgressBar;
    bar->setRange(0, total);
    bar->setValue(0);
    progress.setBar(bar);
    connect(&m_batchSave, &TBatchSave::saved, bar, [this, bar] { bar->setValue(m_batchSave.Delivered()); });
    connect(&progress, &QProgressDialog::canceled, &m_batchSave, &TBatchSave::Cancel);

    TBatchSave::Outcome outcome;
    QEventLoop loop;
    connect(&m_batchSave, &TBatchSave::finished, &loop, [&outcome, &loop](const TBatchSave::Outcome& done) {
        outcome = done;
        loop.quit();
    });
    if (!m_batchSave.Start(std::move(jobs), changes))
        return outcome;
    // Until the dialog blocks the window, the window takes no input: its connections are being changed.
    QTimer::singleShot(kProgressDelayMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (m_batchSave.Running()) {
        if (!progress.wasCanceled() && !m_services.Core.Closing())
            progress.show();
        loop.exec();
    }
    // The application quits under the run: what was written is taken in here.
    if (m_batchSave.Running()) {
        m_batchSave.Cancel();
        m_batchSave.Finish();
    }
    return outcome;
}

void TSettingsPanelCommands::adoptSaved(int number, const TRDPFile& record)
{
    TAppCore& core = m_services.Core;
    if (core.Closing() || !core.List)
        return;
    TQVRDElement* e = core.List->FindByNumber(number);
    // Only while the element still stands for the file that was written.
    if (!e || e->RdpFile().FileName != record.FileName)
        return;
    e->AdoptRecord(record);
    m_savedEdits.append({e->Name(), e->RdpFile().FileName});
    Q_EMIT core.Events.elementChanged(e);
}
