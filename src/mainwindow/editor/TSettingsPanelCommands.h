#pragma once

#include "mainwindow/TGuiServices.h"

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

private:
    void TreeViewRDPChange(const QModelIndex& current);
    void loadSettingsPanel(const TQVRDElement& element);
    /// The multi edit's part after the dialog: the changes written to each connection still loaded.
    void writeMultiEdit(const QList<int>& numbers);

    TGuiServices m_services;
    TConnectionSettingsPanel& m_panel;
    TFormServerAdd& m_dialog;
    TFrameOverview& m_overview;
    TRecentPane& m_recent;
    QSplitter& m_splitter;
};
