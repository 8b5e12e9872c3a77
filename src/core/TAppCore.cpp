#include "TAppCore.h"

#include "support/IPrompt.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

TAppCore::TAppCore(const TQVAppInfo& appInfo, IPrompt& prompt)
    : AppInfo(appInfo)
    , List(std::make_unique<TQVRDElementList>())
    , m_prompt(prompt)
{
    Log.SetDateFormat(Dates);
    Log.SetBalloonsEnabled([this] { return Options.ShowLogEventsAsBallonHints; });
    m_tagsRebuild.setSingleShot(true);
    // Restarted by every change: edits that arrive over many turns of the event loop (a multi edit of many
    // servers) rebuild the tree once, after the last.
    m_tagsRebuild.setInterval(100);
    QObject::connect(&m_tagsRebuild, &QTimer::timeout, &Tags, [this] {
        if (List)
            Tags.BuildTagsTree(*List);
    });
    QObject::connect(&Events, &TConnectionEvents::elementChanged, &m_tagsRebuild, qOverload<>(&QTimer::start));
    QObject::connect(&Events, &TConnectionEvents::elementChanged, &Favorites, [this](TQVRDElement* e) {
        Favorites.FollowElement(*e);
        HistoryList.ElementChanged(e);
    });
    QObject::connect(&Events, &TConnectionEvents::stateChanged, &HistoryList, &THistoryModel::ElementChanged);
    QObject::connect(&Events, &TConnectionEvents::listReleased, &HistoryList, &THistoryModel::Clear);

    m_settingsSave.setSingleShot(true);
    m_settingsSave.setInterval(1000);
    QObject::connect(&m_settingsSave, &QTimer::timeout, &m_settingsSave, [this] { (void)saveRunSettings(); });
    // Favorites, history days and recent lists change with these; a save that finds nothing new writes nothing.
    const auto changed = [this] { SettingsChanged(); };
    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{&Favorites, &HistoryList}) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_settingsSave, changed);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_settingsSave, changed);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, &m_settingsSave, changed);
        QObject::connect(model, &QAbstractItemModel::dataChanged, &m_settingsSave, changed);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_settingsSave, changed);
        QObject::connect(model, &QAbstractItemModel::modelReset, &m_settingsSave, changed);
    }
    QObject::connect(&Events, &TConnectionEvents::elementChanged, &m_settingsSave, changed);
    QObject::connect(&Events, &TConnectionEvents::stateChanged, &m_settingsSave, changed);
    QObject::connect(&Events, &TConnectionEvents::elementsRebuilt, &m_settingsSave, changed);
    QObject::connect(&Log, &TEventLog::backgroundSaveFailed, &Log,
                     [this](const QString& message) { Log.AddLog({}, message, {}, TLogLevel::Error); });
}

TAppCore::~TAppCore()
{
    // A listing on its way posts to this object's receiver; it must be done before the receiver goes.
    for (const QPointer<QThread>& worker : std::as_const(m_listingWorkers)) {
        if (worker)
            worker->wait();
    }
}

QString TAppCore::ConnectionRootFolder() const
{
    return Options.ResolveConnectionRootFolder(AppInfo.StartDir());
}

void TAppCore::Startup(const std::function<void()>& logLoaded)
{
    const QString startDir = AppInfo.StartDir();
    const QStringList logProblems = Log.LoadLog(startDir + LogFileName);
    for (const QString& message : logProblems)
        m_prompt.ShowMessage(message, IPrompt::Kind::Error);
    // A log file that could not be read is not replaced while the program runs.
    if (logProblems.isEmpty())
        Log.SaveInBackground(startDir + LogFileName);
    m_closing = false;
    if (logLoaded)
        logLoaded();
    m_ready = false;

    m_hadSettingsFile = QFileInfo::exists(startDir + SettingsFileName);
    Store = std::make_unique<TIniFile>(startDir + SettingsFileName);
    Layout = std::make_unique<TIniFile>(startDir + LayoutFileName);
    Settings = std::make_unique<TQVSettings>(*Store, Options, LogEvents, Dates);
    History = std::make_unique<THistory>(*List, *Settings);
    if (!Store->LoadError().isEmpty())
        m_prompt.ShowMessage(Store->LoadError(), IPrompt::Kind::Error);
    Settings->ReadFavorites();
    Favorites.Load(Settings->Favorites);
    Settings->LoadOptions();
    Settings->ReadHistory();

    const QString root = ConnectionRootFolder();
    // One level only: a root whose parent is missing is a typing error more likely than a wish.
    if (!QFileInfo(root).isDir() && !QDir().mkdir(root)) {
        m_prompt.ShowMessage(QStringLiteral("Cannot create the connection folder \"%1\".").arg(root),
                             IPrompt::Kind::Error);
    }
    m_scanner = std::make_unique<TFolderScanner>(*List, Tree);
    RefreshConnections();
    if (m_closing)
        return;
    Favorites.LinkFavorites(*List);

    Log.AddLog({}, QStringLiteral("Application Start"), {}, TLogLevel::Start);
    m_ready = true;
}

void TAppCore::RefreshConnections()
{
    if (!m_scanner)
        return;
    TFolderListing listing = TFolderListing::Take(ConnectionRootFolder(), true);
    ApplyListing(listing);
}

void TAppCore::ApplyListing(TFolderListing& listing)
{
    if (!m_scanner)
        return;
    ++m_treeGeneration;
    const QList<TScanError> errors = m_scanner->Apply(ConnectionRootFolder(), listing);
    if (History)
        History->ApplyStoredDays(m_scanner->Created());
    Tree.SetFolderCaptions(Options.FoldertextWithCount);
    m_tagsRebuild.stop();
    Tags.BuildTagsTree(*List);
    Q_EMIT Events.elementsRebuilt();
    // Last: the message box lets the window close, which frees the list under anything still to come.
    reportScanErrors(errors);
}

void TAppCore::LoadWindowSettings(IWindowSettings* window)
{
    if (!Settings)
        return;
    Settings->LoadSettings(window);
    History->LinkRecentFiles();
    m_windowSettingsLoaded = window != nullptr;
    m_window = window;
    m_runSettingsLoaded = true;
}

void TAppCore::SettingsChanged()
{
    // Not restarted by later changes: a steady stream of them is still written every interval.
    if (m_runSettingsLoaded && !m_closing && !m_settingsSave.isActive())
        m_settingsSave.start();
}

TStatus TAppCore::saveRunSettings()
{
    if (!Settings || !History || m_closing || !m_runSettingsLoaded)
        return {};
    const TStatus saved = Settings->SaveRunState(History->RunLists(Favorites.Entries()), m_window);
    // One entry for a run of failures (a full disk), not one a second.
    if (saved) {
        m_settingsSaveFailing = false;
    } else if (!m_settingsSaveFailing) {
        m_settingsSaveFailing = true;
        Log.AddLog({}, saved.error(), {}, TLogLevel::Error);
    }
    return saved;
}

void TAppCore::SaveRunState()
{
    if (m_closing)
        return;
    m_settingsSave.stop();
    if (TStatus saved = saveRunSettings(); !saved)
        m_prompt.ShowMessage(saved.error(), IPrompt::Kind::Error);
    if (TStatus saved = Log.SaveLog(AppInfo.StartDir() + LogFileName); !saved)
        m_prompt.ShowMessage(saved.error(), IPrompt::Kind::Error);
}

void TAppCore::TakeListingInBackground(std::function<void(TFolderListing*)> ready)
{
    if (!List || m_closing)
        return;
    // The worker gets copies only: the root, and the paths the list knows (their files are not read again).
    QSet<QString> known;
    known.reserve(List->Count());
    for (int i = 0; i < List->Count(); ++i)
        known.insert(List->At(i)->RdpFile().FileName);
    const QString root = ConnectionRootFolder();
    const quint64 generation = m_treeGeneration;
    QThread* worker = QThread::create([this, root, known = std::move(known), generation, ready = std::move(ready)] {
        auto listing = std::make_shared<TFolderListing>(
            TFolderListing::Take(root, true, [&known](const QString& path) { return known.contains(path); }));
        QMetaObject::invokeMethod(
            &m_listingReceiver,
            [this, listing, generation, ready] {
                if (m_closing)
                    return;
                ready(generation == m_treeGeneration ? listing.get() : nullptr);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_listingWorkers.removeAll(nullptr);
    m_listingWorkers.append(worker);
    worker->start();
}

void TAppCore::reportScanErrors(const QList<TScanError>& errors)
{
    if (errors.isEmpty())
        return;
    QStringList lines;
    for (const TScanError& error : errors) {
        Log.AddLog(QString(), error.Message, error.FileName, TLogLevel::Error);
        lines.append(error.Message);
    }
    m_prompt.ShowMessage(QStringLiteral("These connection files could not be read and are left out:\n\n") +
                             lines.join(u'\n'),
                         IPrompt::Kind::Error);
}

bool TAppCore::CloseQuery()
{
    if (List->ConnectedCount() == 0)
        return true;
    const bool close =
        m_prompt.Confirm(QStringLiteral("Confirm Application Close"),
                         QStringLiteral("You have open RDP Sessions. Do you realy want to close the application?"),
                         IPrompt::Kind::Error);
    m_closing = close;
    return close;
}

void TAppCore::Shutdown(IWindowSettings* window)
{
    m_closing = true;
    m_settingsSave.stop();
    ++m_treeGeneration;
    Log.AddLog({}, QStringLiteral("Application Stop"), {}, TLogLevel::Stop);
    // A window that was never activated showed nothing the user could change: its run leaves the settings as
    // they are. A close at logout before the desktop was ready (the connection folder not mounted yet) would
    // otherwise drop every favorite and history entry whose connection was not loaded.
    if (Settings && (m_windowSettingsLoaded || !window)) {
        History->PrepareSave(Favorites.Entries());
        if (TStatus saved = Settings->SaveSettings(window); !saved)
            m_prompt.ShowMessage(saved.error(), IPrompt::Kind::Error);
    }
    // Nothing may point at an element once they are freed, also while a message box below waits.
    Q_EMIT Events.listReleased();
    m_tagsRebuild.stop();
    // Freeing the elements ends every session without asking.
    m_scanner.reset();
    History.reset();
    Settings.reset();
    List.reset();
    if (TStatus saved = Log.SaveLog(AppInfo.StartDir() + LogFileName); !saved)
        m_prompt.ShowMessage(saved.error(), IPrompt::Kind::Error);
}
