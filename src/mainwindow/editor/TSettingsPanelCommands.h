#pragma once

#include "core/TBatchSave.h"
#include "mainwindow/TGuiServices.h"
#include "persist/TQVSettings.h"

#include <QObject>

class QModelIndex;
class QSplitter;
class TConnectionSettingsPanel;
class TFormServerAdd;
class TFrameOverview;
class TQVRDElement;
class TRecentPane;

/// Editing connections: the settings panel (show, load, save with rename), Edit Server, and the dialog that
/// changes several servers at once.
class TSettingsPanelCommands : public QObject
{
    Q_OBJECT

public:
    TSettingsPanelCommands(const TGuiServices& services, TConnectionSettingsPanel& panel, TFormServerAdd& dialog,
                           TFrameOverview& overview, TRecentPane& recent, QSplitter& splitter,
                           QObject* parent = nullptr);

    void acConSetExecute();
    void acServerEditExecute();
    void BitBtnSaveConnSettingsClick();
    void mitOverviewEditServerClick();

    /// Writes the files of a multi edit; exposed for tests that need to hold the writer at a file.
    TBatchSave& BatchSave() { return m_batchSave; }

private:
    void TreeViewRDPChange(const QModelIndex& current);
    void loadSettingsPanel(const TQVRDElement& element);
    /// The multi edit's part after the dialog: the changes written to each connection still loaded.
    void writeMultiEdit(const QList<int>& numbers, const TRecordChanges& changes);
    /// Writes the files on the worker behind a progress dialog and returns once it is done, the event loop
    /// running meanwhile.
    TBatchSave::Outcome runBatchSave(QList<TBatchSave::Job> jobs, const TRecordChanges& changes);
    /// A file of the multi edit was written: its element takes the record the file holds now.
    void adoptSaved(int number, const TRDPFile& record);

    TGuiServices m_services;
    TConnectionSettingsPanel& m_panel;
    TFormServerAdd& m_dialog;
    TFrameOverview& m_overview;
    TRecentPane& m_recent;
    QSplitter& m_splitter;
    TBatchSave m_batchSave;
    /// The connections a multi edit has written so far, in the order it wrote them.
    QList<TNamedPath> m_savedEdits;
};
