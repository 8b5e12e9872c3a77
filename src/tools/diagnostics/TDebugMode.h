#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class QMainWindow;
class TFormDebug;
class TFrameServer;
class THistoryPane;
class TNavBar;
class TQuickListView;
class TServerTasks;
class TSessionCommands;

/// What the debug mode touches besides its own window.
struct TDebugTargets
{
    QMainWindow& Window;
    TFrameServer& Editor;
    TQuickListView& Favorites;
    TQuickListView& History;
    TNavBar& ServerPane;
    THistoryPane& HistoryPane;
    TServerTasks& ServerTasks;
    TSessionCommands& Sessions;
};

/// The developer's debug mode, switched with Ctrl+Shift+D: the diagnostics window, the connection file's raw
/// page in the editor, the lists' file columns and headers, and the trace messages of the connect commands.
/// Each switch inverts what it finds, so a second press gives the normal view back even after the window was
/// closed on its own.
class TDebugMode : public QObject
{
    Q_OBJECT

public:
    TDebugMode(const TGuiServices& services, TFormDebug& form, const TDebugTargets& targets, QObject* parent = nullptr);

    void acDebugToggleExecute();
    /// The left pane's sizes, written to the diagnostics window while it shows.
    void UpdateNavPaneLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readPosition();

    TGuiServices m_services;
    TFormDebug& m_form;
    TDebugTargets m_targets;
};
