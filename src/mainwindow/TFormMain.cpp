#include "mainwindow/TFormMain.h"

#include "core/TAppCore.h"
#include "mainwindow/TGuiServices.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TMainMenus.h"
#include "mainwindow/TSelectionSync.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/TStatusUpdater.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/editor/TFormServerAdd.h"
#include "mainwindow/editor/TSettingsPanelCommands.h"
#include "mainwindow/favorites/TFavoritesPane.h"
#include "mainwindow/favorites/THistoryPane.h"
#include "mainwindow/favorites/TQuickListReactions.h"
#include "mainwindow/favorites/TQuickListView.h"
#include "mainwindow/favorites/TRecentPane.h"
#include "mainwindow/log/TLogView.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/servers/TFolderCommands.h"
#include "mainwindow/servers/TFormFolder.h"
#include "mainwindow/servers/TServerCommands.h"
#include "mainwindow/servers/TServerSearch.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/servers/TTreeCaptions.h"
#include "mainwindow/servers/TTreeRefresh.h"
#include "mainwindow/sessions/TElementEvents.h"
#include "mainwindow/sessions/TOpenFileCommand.h"
#include "mainwindow/sessions/TSessionCommands.h"
#include "mainwindow/sessions/TSessionPages.h"
#include "mainwindow/view/TViewState.h"
#include "mainwindow/widgets/TImageList.h"
#include "mainwindow/widgets/TImageListDelegate.h"
#include "mainwindow/widgets/TNavBar.h"
#include "mainwindow/widgets/TRibbon.h"
#include "mainwindow/widgets/TTrayIcon.h"
#include "tools/TFormSplash.h"
#include "tools/about/TFormInfo.h"
#include "tools/diagnostics/TDebugMode.h"
#include "tools/diagnostics/TFormDebug.h"
#include "tools/export/TExportCommands.h"
#include "tools/export/TFormExport.h"
#include "tools/import/TFormImport.h"
#include "tools/import/TImportCommands.h"
#include "tools/options/TFormOptions.h"
#include "tools/options/TOptionsCommands.h"
#include "tools/ping/TFormPing.h"
#include "tools/ping/TPingCommands.h"
#include "tools/servertasks/TServerTasks.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

TFormMain::TFormMain(const TQVAppInfo& appInfo, IPrompt& prompt, TClientFactory clientFactory, QWidget* parent)
    : QMainWindow(parent)
    , m_prompt(prompt)
    , m_images(std::make_unique<TImageList>())
    , m_core(std::make_unique<TAppCore>(appInfo, prompt))
    , m_actions(new TMainActions(*m_images, this))
{
    setWindowTitle(appInfo.ProductName());
    setWindowIcon(m_images->Icon(TImageList::ServerConnected));
    m_about = new TFormInfo(appInfo, prompt, windowIcon(), this);
    resize(980, 724);
    m_ribbon = new TRibbon;
    setMenuWidget(m_ribbon);
    m_menus = new TMainMenus(*m_actions, *m_ribbon, this);
    buildPanes();
    m_menus->AttachServerPopup(*m_tree);
    m_menus->ShareServerPopup(*m_tags);
    m_menus->AttachOverviewPopup(*m_overview);
    m_tray = new TTrayIcon(windowIcon(), this);
    m_tray->SetHint(appInfo.ProductName());
    m_tray->ShowAction()->setIcon(m_images->Icon(TImageList::WindowShow));
    buildControllers(std::move(clientFactory));

    m_core->Startup([this, &appInfo] {
        m_splash = new TFormSplash(appInfo);
        m_splash->setAttribute(Qt::WA_DeleteOnClose);
        m_splash->show();
        QCoreApplication::processEvents();
    });
    m_about->CheckAtStartup(m_core->Options.AutoUpdateCheck);
    m_view->ApplyStartupView();
    m_tree->FullCollapse();
    if (m_core->Tree.rowCount() > 0)
        m_tree->setCurrentIndex(m_core->Tree.index(0, 0));
}

TFormMain::~TFormMain()
{
    // A window that goes without being closed (the application quits under it) ends its run all the same,
    // before the views that show the connections go.
    shutDown();
    delete m_splash.data();
}

void TFormMain::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_view->WriteLayoutStore();
    m_core->Shutdown(m_view);
}

void TFormMain::SaveRunState()
{
    if (m_shutDown)
        return;
    m_view->WriteLayoutStore();
    m_core->SaveRunState();
}

void TFormMain::buildPanes()
{
    m_favorites = new TQuickListView;
    m_favorites->setObjectName(QStringLiteral("ListViewFav"));
    m_favorites->setAccessibleName(QStringLiteral("Favorites"));
    m_history = new TQuickListView;
    m_history->setObjectName(QStringLiteral("lvwHistory"));
    m_history->setAccessibleName(QStringLiteral("History"));
    m_searchBox = new QLineEdit;
    m_searchBox->setObjectName(QStringLiteral("bteServer"));
    m_searchBox->setPlaceholderText(QStringLiteral("Look for"));
    m_searchBox->setAccessibleName(QStringLiteral("Look for a server"));
    m_tree = new TServerTreeView(m_core->Tree, *m_images);
    m_tree->setObjectName(QStringLiteral("TreeViewRDP"));
    m_tree->setAccessibleName(QStringLiteral("Servers"));
    m_search = new TServerSearch(*m_searchBox, *m_tree, m_core->Tree, this);

    auto* serverBox = new QWidget;
    auto* serverLayout = new QVBoxLayout(serverBox);
    serverLayout->setContentsMargins(0, 0, 0, 0);
    serverLayout->setSpacing(2);
    serverLayout->addWidget(m_searchBox);
    serverLayout->addWidget(m_tree);
    m_serverPane = new TNavBar(TNavBar::Style::Stacked);
    m_serverPane->AddGroup(QStringLiteral("Favorites"), m_favorites);
    m_serverPane->AddGroup(QStringLiteral("Server"), serverBox);
    m_favorites->setMaximumHeight(100);
    m_navigation = new TNavBar(TNavBar::Style::Pane);
    m_navigation->AddGroup(QStringLiteral("RDP Server"), m_serverPane);
    m_navigation->AddGroup(QStringLiteral("History"), m_history);
    m_tags = new QTreeView;
    m_tags->setModel(&m_core->Tags);
    m_tags->setHeaderHidden(true);
    m_tags->setItemDelegate(new TImageListDelegate(*m_images, m_tags));
    m_tags->setObjectName(QStringLiteral("TreeViewTags"));
    m_tags->setAccessibleName(QStringLiteral("Tags"));
    m_navigation->SetGroupVisible(m_navigation->AddGroup(QStringLiteral("Tags"), m_tags), false);

    m_pages = new QTabWidget;
    m_pages->setDocumentMode(true);
    m_pages->setAccessibleName(QStringLiteral("Pages"));
    m_overview = new TFrameOverview(*m_images);
    m_pages->addTab(m_overview, QStringLiteral("Overview"));
    m_overview->FollowConnections(m_core->Events, [this] {
        return std::pair<const TQVRDElementList*, QString>(m_core->List.get(), m_core->ConnectionRootFolder());
    });
    m_log = new TLogView(m_core->Log, *m_images);
    m_log->setObjectName(QStringLiteral("ListViewLog"));
    m_log->setAccessibleName(QStringLiteral("Log"));
    m_pages->addTab(m_log, QStringLiteral("LOG"));

    m_splitter = new QSplitter;
    m_splitter->addWidget(m_navigation);
    m_splitter->addWidget(m_pages);
    m_settingsPanel = new TConnectionSettingsPanel(*m_images, m_prompt);
    m_splitter->addWidget(m_settingsPanel);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setCollapsible(2, false);
    m_splitter->setSizes({174, 576, 230});
    m_serverDialog = new TFormServerAdd(*m_images, m_prompt, this);
    setCentralWidget(m_splitter);
}

void TFormMain::buildControllers(TClientFactory clientFactory)
{
    m_selection = new TServerSelection(*m_core, *m_tree, *this, this);
    m_selection->SetNavigation(m_navigation, 0);
    m_services = std::make_unique<TGuiServices>(TGuiServices{*m_core, m_prompt, *m_images, *m_actions, *m_selection});
    const TGuiServices& services = *m_services;
    m_status = new TStatusUpdater(services, *this, *m_tray, m_settingsPanel->SaveButton(), this);
    new TSelectionSync(
        services, *m_overview, *m_log, *m_pages, [this] { return splashShowing(); }, this);
    m_captions = new TTreeCaptions(services, *this, this);
    m_refresh = new TTreeRefresh(services, this);
    m_folders = new TFolderCommands(services, *m_refresh, this);
    m_recent = new TRecentPane(services, *m_ribbon, this);
    m_servers =
        new TServerCommands(services, *m_refresh, *m_serverDialog, *new TFormFolder(*m_images, this), *m_recent, this);
    m_favoritesPane = new TFavoritesPane(services, *m_favorites, *m_menus->AttachFavoritesPopup(*m_favorites),
                                         *m_serverPane, 1, *m_status, this);
    m_historyPane =
        new THistoryPane(services, *m_history, *m_menus->AttachHistoryPopup(*m_history), *m_serverPane, 1, this);
    m_editing = new TSettingsPanelCommands(services, *m_settingsPanel, *m_serverDialog, *m_overview, *m_recent,
                                           *m_splitter, this);
    m_sessionPages = new TSessionPages(services, *m_pages, *m_tray, std::move(clientFactory), this);
    new TElementEvents(services, *m_sessionPages, *m_captions, *m_recent, *m_status, *m_pages, *m_overview, *m_log,
                       this);
    m_sessions = new TSessionCommands(services, *m_sessionPages, *m_search, *m_overview, *m_log, this);
    m_openFiles = new TOpenFileCommand(services, *m_sessions, *m_sessionPages, *m_refresh, *m_tray->ShowAction(), this);
    m_view = new TViewState(services,
                            {*this, *m_ribbon, *m_navigation, *m_serverPane, *m_favorites, *m_searchBox->parentWidget(),
                             *m_splitter, *m_pages, *m_overview, *m_settingsPanel, *m_tray},
                            this);

    auto* serverTasks = new TServerTasks(services, *m_menus->ServerPopup(), *m_menus->ServerTasksMenu(), this);
    new TOptionsCommands(services, *new TFormOptions(m_prompt, m_core->AppInfo.StartDir(), this), *m_captions,
                         *m_status, *m_tray, this);
    new TImportCommands(services, *new TFormImport(m_prompt, this), *m_refresh, this);
    new TExportCommands(services, *new TFormExport(m_prompt, *m_images, this), *m_overview, this);

    connect(m_recent, &TRecentPane::chosen, m_sessions, &TSessionCommands::SelectAndConnectOrShow);
    connect(&m_favoritesPane->Reactions(), &TQuickListReactions::chosen, m_sessions,
            &TSessionCommands::SelectAndConnectOrShow);
    connect(&m_historyPane->Reactions(), &TQuickListReactions::chosen, m_sessions,
            &TSessionCommands::SelectAndConnectOrShow);
    connect(m_status, &TStatusUpdater::statusUpdated, m_historyPane, &THistoryPane::RebuildHistory);
    m_ping = new TPingCommands(services, *new TFormPing(this), this);
    m_debugForm = new TFormDebug(this);
    new TDebugMode(services, *m_debugForm,
                   {*this, m_settingsPanel->Editor(), *m_favorites, *m_history, *m_serverPane, *m_historyPane,
                    *serverTasks, *m_sessions},
                   this);
    connect(m_actions->acInfo, &QAction::triggered, m_about, [this] { m_about->exec(); });
    connect(m_actions->acClose, &QAction::triggered, this, &QWidget::close);
    connect(m_tray, &TTrayIcon::closeRequested, this, &QWidget::close);
    connect(&m_core->Log, &TEventLog::balloonRequested, m_tray, &TTrayIcon::ShowBalloon);
}

bool TFormMain::splashShowing() const
{
    return m_splash && m_splash->isVisible();
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_captions->SetServerListCaption();
    m_status->UpdateStatus();
    m_selection->AnnounceCurrent();
}

void TFormMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    // Moves, sizes and view changes reach the settings when the user turns to something else.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !m_shutDown)
        m_core->SettingsChanged();
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        m_view->ApplicationEventsMinimize();
}

void TFormMain::FormActivate()
{
    // An activation that arrives after shutdown (closed before it was ever active) finds no settings.
    if (m_activated || m_shutDown)
        return;
    m_activated = true;
    m_core->LoadWindowSettings(m_view);
    m_recent->ShowEntries();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (m_shutDown) {
        event->accept();
        return;
    }
    if (!m_core->CloseQuery()) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}
