#pragma once

#include "TConnectionEvents.h"
#include "TFavoritesModel.h"
#include "TFolderListing.h"
#include "TFolderScanner.h"
#include "THistory.h"
#include "THistoryModel.h"
#include "TQVRDElementList.h"
#include "TServerTreeModel.h"
#include "TTagsTreeModel.h"
#include "persist/TEventLog.h"
#include "persist/TIniFile.h"
#include "persist/TLogEventTable.h"
#include "persist/TOptions.h"
#include "persist/TQVSettings.h"
#include "support/TDateFormat.h"
#include "support/TQVAppInfo.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

class IPrompt;

/// The services the main window owns for the whole run, and the parts of start-up and shutdown that need no
/// window, in their order. The window builds one, runs `Startup` while it is created and `Shutdown` when it
/// closes, and passes the services down to its collaborators.
///
/// States: created -> ready (end of Startup) -> closing (Shutdown) -> closed.
class TAppCore
{
public:
    static inline const QString SettingsFileName = QStringLiteral("qvrd.ini");
    static inline const QString LayoutFileName = QStringLiteral("qvrdps.ini");
    static inline const QString LogFileName = QStringLiteral("qvrd.log");

    TAppCore(const TQVAppInfo& appInfo, IPrompt& prompt);
    ~TAppCore();

    /// Log, settings store, favorites, options, connection root folder (created when missing), folder scan,
    /// "Application Start", history; the ready flag last. `logLoaded` runs right after the log is read (the
    /// window shows its splash there).
    void Startup(const std::function<void()>& logLoaded = {});
    /// Rebuilds the server tree from the connection root folder; files that cannot be read are reported in
    /// one message and logged.
    void RefreshConnections();
    /// Lists the connection root folder and reads the new connection files on a worker thread, then calls
    /// `ready` on this thread with the listing for `ApplyListing`; with none when a rebuild happened in the
    /// meantime (the tree is newer than the listing). Nothing is called once shutdown has begun.
    void TakeListingInBackground(std::function<void(TFolderListing*)> ready);
    /// `RefreshConnections` from a listing taken beforehand.
    void ApplyListing(TFolderListing& listing);
    /// Files below the root folder were changed by the program: a listing taken before is out of date.
    void NoteFilesChanged() { ++m_treeGeneration; }
    /// What the window brings back at its first activation (layout, columns, log events, recent lists).
    void LoadWindowSettings(IWindowSettings* window);
    /// Whether the window may close: without connected sessions at once, otherwise when the user agrees.
    bool CloseQuery();
    /// Closing flag, "Application Stop", settings saved (with a window: only once its settings were loaded),
    /// connections freed (ending every session), log saved.
    void Shutdown(IWindowSettings* window = nullptr);
    /// Something the settings keep changed (favorites, history, recent lists, the window's layout): they are
    /// written about a second later, if the window's settings were loaded in this run. Failures go to the log.
    void SettingsChanged();
    /// Writes the settings (as `SettingsChanged` would) and the log now, and the run goes on: the desktop's
    /// logout may still be cancelled. Failures are shown.
    void SaveRunState();

    bool Ready() const { return m_ready; }
    bool Closing() const { return m_closing; }
    QString ConnectionRootFolder() const;
    /// Whether the settings file existed when the run began (the ribbon hides its groups otherwise).
    bool HadSettingsFile() const { return m_hadSettingsFile; }

    const TQVAppInfo& AppInfo;
    TDateFormat Dates;
    /// Announces changes of the connections to the views that show them.
    TConnectionEvents Events;
    TEventLog Log;
    TOptions Options;
    TLogEventTable LogEvents;
    std::unique_ptr<TQVRDElementList> List;
    TServerTreeModel Tree;
    TTagsTreeModel Tags;
    TFavoritesModel Favorites;
    /// The history list the window shows, grouped by day.
    THistoryModel HistoryList{Dates, Options};
    std::unique_ptr<TIniFile> Store;
    std::unique_ptr<TIniFile> Layout;
    std::unique_ptr<TQVSettings> Settings;
    std::unique_ptr<THistory> History;

private:
    void reportScanErrors(const QList<TScanError>& errors);
    TStatus saveRunSettings();

    IPrompt& m_prompt;
    /// Many changes in a row (a multi edit) rebuild the tags tree once.
    QTimer m_tagsRebuild;
    std::unique_ptr<TFolderScanner> m_scanner;
    /// Receives the listings of background refreshes; deleting it drops those still on their way.
    QObject m_listingReceiver;
    /// Background listings still running; the core waits for them before it goes away.
    QList<QPointer<QThread>> m_listingWorkers;
    /// Counts rebuilds of the tree, so that a listing taken before the latest one is not applied.
    quint64 m_treeGeneration = 0;
    bool m_ready = false;
    bool m_closing = false;
    bool m_hadSettingsFile = false;
    bool m_windowSettingsLoaded = false;
    /// Settings and log reach the disk while the program runs, so that a crash or a kill loses little.
    QTimer m_settingsSave;
    IWindowSettings* m_window = nullptr;
    bool m_runSettingsLoaded = false;
    bool m_settingsSaveFailing = false;
};
