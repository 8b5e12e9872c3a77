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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>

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
    // After the file step, so that the entry carries the path the connection has now.
    m_recent.PutRecentEdit(*e);
    m_services.Core.Log.AddLog(name, QStringLiteral("Connection Settings changed"), e->RdpFile().FileName,
                               TLogLevel::Info);
    if (m_services.Core.Options.CloseServerEditAfterSave)
        m_services.Actions.acConSet->setChecked(false);
}

void TSettingsPanelCommands::mitOverviewEditServerClick()
{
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
    for (const TQVRDElement* e : selected)
        numbers.append(e->Number());
    m_dialog.Prepare(true);
    if (m_dialog.exec() != QDialog::Accepted || m_services.Core.Closing() || !m_services.Core.List)
        return;
    writeMultiEdit(numbers);
}

void TSettingsPanelCommands::writeMultiEdit(const QList<int>& numbers)
{
    TAppCore& core = m_services.Core;
    const TFrameServer& editor = m_dialog.Editor();
    TStatus failed;
    for (const int number : numbers) {
        TQVRDElement* e = core.List->FindByNumber(number);
        if (!e)
            continue;
        TRDPFile edited = e->RdpFile();
        editor.WriteEditorToElement(edited, true);
        if (failed = TConnectionFiles::Save(*e, std::move(edited), e->Name()); !failed)
            break;
        core.History->PutRecentEdit(*e);
        Q_EMIT core.Events.elementChanged(e);
    }
    m_recent.RebuildRecentPane();
    // The panel must not keep values the edit just replaced: a later Save would write them back.
    if (const TQVRDElement* e = m_services.Selection.GetSelectedElement())
        loadSettingsPanel(*e);
    if (!failed) {
        m_services.Prompt.ShowMessage(failed.error(), IPrompt::Kind::Error);
        return;
    }
    m_services.Prompt.ShowMessage(QStringLiteral("Multiple Servers changed!"), IPrompt::Kind::Information);
}
