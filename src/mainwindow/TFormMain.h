#pragma once

// The session header's inline accessors need the frame and the client complete.
#include "session/TElementSession.h"
#include "session/TFrameRDP.h"
#include "session/TMsRdpClient5.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class IPrompt;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QTreeView;
class TAppCore;
class TConnectionSettingsPanel;
class TFavoritesPane;
class TFolderCommands;
class TFormInfo;
class TServerCommands;
class TFormServerAdd;
class TFormDebug;
class TFormSplash;
class TFrameOverview;
class THistoryPane;
class TImageList;
class TLogView;
class TMainActions;
class TMainMenus;
class TNavBar;
class TOpenFileCommand;
class TPingCommands;
class TQVAppInfo;
class TQuickListView;
class TRecentPane;
class TRibbon;
class TServerSearch;
class TServerSelection;
class TServerTreeView;
class TSessionCommands;
class TSessionPages;
class TSettingsPanelCommands;
class TStatusUpdater;
class TTrayIcon;
class TTreeCaptions;
class TTreeRefresh;
class TViewState;
struct TGuiServices;

/// The main window. It owns the services for the whole run (through `TAppCore`), builds and places the
/// ribbon, the navigation pane with the server tree, the pages ("Overview", "LOG", then the sessions), the
/// settings panel, the status bar and the tray icon, and hands the commands to one controller per group.
/// Of its own it only forwards showing, activation and closing.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    /// Sessions go through FreeRDP unless `clientFactory` makes other clients (the tests' fake).
    TFormMain(const TQVAppInfo& appInfo, IPrompt& prompt, TClientFactory clientFactory = {}, QWidget* parent = nullptr);
    ~TFormMain() override;

    TAppCore& Core() { return *m_core; }
    TMainActions& Actions() { return *m_actions; }
    TServerTreeView& ServerTree() { return *m_tree; }
    TRibbon& Ribbon() { return *m_ribbon; }
    QTabWidget& Pages() { return *m_pages; }
    TFrameOverview& Overview() { return *m_overview; }
    TConnectionSettingsPanel& SettingsPanel() { return *m_settingsPanel; }
    TFormServerAdd& ServerDialog() { return *m_serverDialog; }
    TNavBar& Navigation() { return *m_navigation; }

    TServerSelection& Selection() { return *m_selection; }
    TStatusUpdater& Status() { return *m_status; }
    TTreeRefresh& Refresh() { return *m_refresh; }
    TFolderCommands& Folders() { return *m_folders; }
    TServerCommands& Servers() { return *m_servers; }
    TSettingsPanelCommands& Editing() { return *m_editing; }
    TRecentPane& Recent() { return *m_recent; }
    TFavoritesPane& FavoritesPane() { return *m_favoritesPane; }
    THistoryPane& HistoryPane() { return *m_historyPane; }
    TQuickListView& FavoritesList() { return *m_favorites; }
    TQuickListView& HistoryView() { return *m_history; }
    TViewState& View() { return *m_view; }
    TFormDebug& DebugWindow() { return *m_debugForm; }
    TSessionCommands& Sessions() { return *m_sessions; }
    /// Connection files handed to the window from outside (the command line, a later start).
    TOpenFileCommand& OpenFiles() { return *m_openFiles; }
    TSessionPages& SessionPages() { return *m_sessionPages; }
    TFormInfo& About() { return *m_about; }
    TPingCommands& Ping() { return *m_ping; }

    /// Ends the run without asking, as a termination signal or the desktop's logout wants it: the sessions
    /// end, the settings, the layout store and the log are written. The window then closes without a question.
    void EndRun() { shutDown(); }
    /// Writes the settings, the layout store and the log as they are now; the run goes on.
    void SaveRunState();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPanes();
    void buildControllers(TClientFactory clientFactory);
    bool splashShowing() const;
    /// Settings, layout and log written, sessions ended: once, at close or when the window goes.
    void shutDown();
    void FormActivate();

    IPrompt& m_prompt;
    std::unique_ptr<TImageList> m_images;
    std::unique_ptr<TAppCore> m_core;
    TMainActions* m_actions;
    TFormInfo* m_about;
    TRibbon* m_ribbon;
    TMainMenus* m_menus;
    TNavBar* m_navigation;
    TNavBar* m_serverPane;
    TQuickListView* m_favorites;
    TQuickListView* m_history;
    QLineEdit* m_searchBox;
    TServerTreeView* m_tree;
    TServerSearch* m_search;
    QTabWidget* m_pages;
    QTreeView* m_tags;
    TFrameOverview* m_overview;
    TConnectionSettingsPanel* m_settingsPanel;
    TFormServerAdd* m_serverDialog;
    TLogView* m_log;
    TTrayIcon* m_tray;
    QSplitter* m_splitter;
    QPointer<TFormSplash> m_splash;

    TServerSelection* m_selection;
    std::unique_ptr<TGuiServices> m_services;
    TStatusUpdater* m_status;
    TTreeCaptions* m_captions;
    TTreeRefresh* m_refresh;
    TFolderCommands* m_folders;
    TServerCommands* m_servers;
    TRecentPane* m_recent;
    TFavoritesPane* m_favoritesPane;
    THistoryPane* m_historyPane;
    TSettingsPanelCommands* m_editing;
    TSessionPages* m_sessionPages;
    TSessionCommands* m_sessions;
    TOpenFileCommand* m_openFiles;
    TViewState* m_view;
    TFormDebug* m_debugForm;
    TPingCommands* m_ping;

    bool m_shown = false;
    bool m_activated = false;
    bool m_shutDown = false;
};
