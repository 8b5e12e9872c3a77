/*
 * Keeps the main window's look and layout: colour schemes, working sizes, ribbon visibility,
 * minimising to the tray, and where the window sits. Layout is saved in two ways. ReadLayoutStore
 * and WriteLayoutStore keep the tab-groups flag, the pane width and the overview's columns in the
 * layout store. MainLayout and ApplyMainLayout carry geometry and view flags as a TMainLayout
 * value. ApplyStartupView centres the window, then reads the store, and onScreen keeps restored
 * bounds reachable.
 */
#include "mainwindow/view/TViewState.h"

#include "core/TAppCore.h"
#include "core/TOverviewColumns.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/widgets/TNavBar.h"
#include "mainwindow/widgets/TPaletteColor.h"
#include "mainwindow/widgets/TRibbon.h"
#include "mainwindow/widgets/TTrayIcon.h"
#include "support/IPrompt.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>

namespace {
const QString kLayoutSection = QStringLiteral("TFormMain");
// The window's own keys of the layout store; the overview keeps its column items itself. The tree's height is
// not kept: the "Server" group always takes what the favorites leave.
const QString kTabGroupsKey = QStringLiteral("acShowTabGroups.Checked");
const QString kPaneWidthKey = QStringLiteral("nbMain.Width");
constexpr int kDefaultPaneWidth = 174;
// The i-th working-size command uses the i-th size here, in the order WorkingSizeCommands returns
// them.
const QSize kWorkingSizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
} // namespace

TViewState::TViewState(const TGuiServices& services, const TViewWidgets& widgets, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_widgets(widgets)
{
    TMainActions& a = services.Actions;
    for (QAction* scheme : a.ColorSchemeCommands())
        connect(scheme, &QAction::triggered, this, [this, scheme] { ApplyColorScheme(scheme->data().toString()); });
    const QList<QAction*> sizes = a.WorkingSizeCommands();
    for (int i = 0; i < int(sizes.size()); ++i)
        connect(sizes[i], &QAction::triggered, this, [this, size = kWorkingSizes[i]] { SetWorkingSize(size); });
    TRibbon& ribbon = widgets.Ribbon;
    connect(a.acShowTabGroups, &QAction::toggled, &ribbon, &TRibbon::SetTabGroupsVisible);
    connect(&widgets.Tray, &TTrayIcon::showRequested, this, &TViewState::TrayIconClick);
    // The tab groups follow the headers, so leaving mini view shows both again.
    connect(a.acMiniView, &QAction::triggered, &ribbon, [&ribbon] {
        ribbon.SetTabHeadersVisible(!ribbon.TabHeadersVisible());
        ribbon.SetTabGroupsVisible(ribbon.TabHeadersVisible());
    });
}

void TViewState::SetWorkingSize(QSize size)
{
    QMainWindow& window = m_widgets.Window;
    const QTabWidget& pages = m_widgets.Pages;
    // The size applies to the page area, and the window changes by the difference. For example,
    // pages 900x500 in a 1100x700 window with 800x600 asked give a 1000x800 window.
    window.resize(window.width() + size.width() - pages.width(), window.height() + size.height() - pages.height());
}

void TViewState::ApplyColorScheme(const QString& name)
{
    TRibbon& ribbon = m_widgets.Ribbon;
    ribbon.SetColorScheme(name);
    // Both navigation bars take the ribbon's button colours after the scheme is set.
    for (TNavBar* bar : {&m_widgets.Navigation, &m_widgets.ServerPane}) {
        for (const QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText})
            SetPaletteColor(*bar, role, ribbon.palette().color(role));
    }
    // "Black" gets a white accent, and every other scheme gets the same fixed blue.
    const QColor accent = name == QStringLiteral("Black") ? QColor(Qt::white) : QColor(21, 66, 139);
    m_widgets.Overview.SetAccentColors(ribbon.SchemeBackground(), accent);
    m_widgets.SettingsPanel.SetColors(ribbon.SchemeBackground(), accent);
    // The strip above the tree takes the ribbon's background.
    m_widgets.SearchStrip.setAutoFillBackground(true);
    SetPaletteColor(m_widgets.SearchStrip, QPalette::Window, ribbon.SchemeBackground());
}

void TViewState::ApplicationEventsMinimize()
{
    // Without a notification area the window would be gone for good: the taskbar keeps it.
    if (!m_services.Core.Options.MinimizeToTray || !m_widgets.Tray.IsAvailable())
        return;
    // The pane's width is remembered here so TrayIconClick can put it back.
    m_trayPaneWidth = m_widgets.Splitter.sizes().value(0);
    // Hidden once the window system is done minimising: hiding inside the state change would be undone.
    QMetaObject::invokeMethod(&m_widgets.Window, &QWidget::hide, Qt::QueuedConnection);
}

void TViewState::TrayIconClick()
{
    // Clearing only the minimised bit keeps any other state, such as maximised.
    QMainWindow& window = m_widgets.Window;
    // Back as it was: a maximised window stays maximised.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    // Only a width recorded at minimising is put back. The next pane absorbs the difference, so
    // the total stays the same; for example, [200, 800] with 174 saved gives [174, 826].
    if (m_trayPaneWidth >= 0) {
        QList<int> sizes = m_widgets.Splitter.sizes();
        if (!sizes.isEmpty() && sizes.size() > 1) {
            sizes[1] += sizes[0] - m_trayPaneWidth;
            sizes[0] = m_trayPaneWidth;
            m_widgets.Splitter.setSizes(sizes);
        }
    }
}

QRect TViewState::onScreen(const QRect& bounds) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The title bar must be reachable: its top on a screen, and a good piece of it to take hold of.
    const QRect titleBar(bounds.topLeft(), QSize(bounds.width(), 24));
    // For example, a window 800 wide needs 120 pixels of title bar on a screen, and one 100 wide
    // needs 50.
    const int grip = std::min(120, bounds.width() / 2);
    for (const QScreen* screen : screens) {
        const QRect available = screen->availableGeometry();
        const QRect visible = available.intersected(titleBar);
        // The window is kept as it is on the first screen where its top is inside the available
        // area and at least 12 rows and `grip` columns of the title bar show.
        if (bounds.top() >= available.top() && visible.height() >= 12 && visible.width() >= grip)
            return bounds;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return bounds;
    const QRect available = primary->availableGeometry();
    // Otherwise it is centred on the primary screen and shrunk to fit. For example, 2000x1500 on a
    // 1920x1040 area becomes 1920x1040.
    QRect centred(QPoint(0, 0), bounds.size().boundedTo(available.size()));
    centred.moveCenter(available.center());
    return centred;
}

void TViewState::ApplyStartupView()
{
    // Where the settings keep a position, their first reading moves the window there.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        QRect centred = m_widgets.Window.frameGeometry();
        centred.moveCenter(available.center());
        // A screen smaller than the window shows its top left corner, where the title bar and the ribbon are.
        m_widgets.Window.move(std::max(centred.left(), available.left()), std::max(centred.top(), available.top()));
    }
    // The tab groups start visible only when a settings file existed. The store read next may
    // override that with its own flag.
    m_widgets.Ribbon.SetTabGroupsVisible(m_services.Core.HadSettingsFile());
    ReadLayoutStore();
    // The icon shows from the start whatever the option holds; the options dialog's OK makes it follow it.
    m_widgets.Tray.SetVisible(true);
    m_widgets.Ribbon.SetActiveTab(0);
}

void TViewState::ReadLayoutStore()
{
    // Each key falls back to the current state or to 174 when the store lacks it.
    const TIniFile& store = *m_services.Core.Layout;
    m_services.Actions.acShowTabGroups->setChecked(
        store.ReadBool(kLayoutSection, kTabGroupsKey, m_widgets.Ribbon.TabGroupsVisible()));
    m_widgets.Overview.ReadLayout(store, kLayoutSection);
    const int paneWidth = store.ReadInteger(kLayoutSection, kPaneWidthKey, kDefaultPaneWidth);
    // The pages take what the pane gives or leaves; the settings panel keeps its width.
    QList<int> sizes = m_widgets.Splitter.sizes();
    if (sizes.size() >= 2) {
        // For example, sizes [250, 700, 300] with a width of 174 become [174, 776, 300]. The page
        // area never drops below 1.
        sizes[1] = std::max(1, sizes[1] + sizes[0] - paneWidth);
        sizes[0] = paneWidth;
        m_widgets.Splitter.setSizes(sizes);
    }
}

void TViewState::WriteLayoutStore()
{
    TIniFile& store = *m_services.Core.Layout;
    // The writes are batched until EndUpdate. Their own results are ignored, and only EndUpdate's
    // status is reported.
    store.BeginUpdate();
    (void)store.WriteBool(kLayoutSection, kTabGroupsKey, m_services.Actions.acShowTabGroups->isChecked());
    (void)store.WriteInteger(kLayoutSection, kPaneWidthKey, m_widgets.Splitter.sizes().value(0));
    m_widgets.Overview.WriteLayout(store, kLayoutSection);
    if (TStatus written = store.EndUpdate(); !written)
        m_services.Prompt.ShowMessage(written.error(), IPrompt::Kind::Error);
}

TMainLayout TViewState::MainLayout() const
{
    TMainLayout layout;
    const QRect bounds = m_widgets.Window.geometry();
    layout.Height = bounds.height();
    layout.Top = bounds.top();
    layout.Width = bounds.width();
    layout.Left = bounds.left();
    layout.ShowConnectionSettings = m_services.Actions.acConSet->isChecked();
    layout.ColorSchemeName = m_widgets.Ribbon.ColorScheme();
    layout.ShowTabGroups = m_widgets.Ribbon.TabGroupsVisible();
    layout.ShowTabHeaders = m_widgets.Ribbon.TabHeadersVisible();
    layout.FavExpanded = m_widgets.ServerPane.IsExpanded(0);
    // The favorites' height is taken from its maximum height, which ApplyMainLayout sets back.
    layout.FavHeight = m_widgets.Favorites.maximumHeight();
    layout.ServerExpanded = m_widgets.ServerPane.IsExpanded(1);
    return layout;
}

void TViewState::ApplyMainLayout(const TMainLayout& layout)
{
    QMainWindow& window = m_widgets.Window;
    QRect bounds = window.geometry();
    // Only the fields the layout holds replace the current geometry, and onScreen then keeps the
    // result reachable.
    if (layout.Left)
        bounds.moveLeft(*layout.Left);
    if (layout.Top)
        bounds.moveTop(*layout.Top);
    if (layout.Width)
        bounds.setWidth(*layout.Width);
    if (layout.Height)
        bounds.setHeight(*layout.Height);
    window.setGeometry(onScreen(bounds));
    m_services.Actions.acConSet->setChecked(layout.ShowConnectionSettings);
    ApplyColorScheme(layout.ColorSchemeName);
    m_widgets.Ribbon.SetTabGroupsVisible(layout.ShowTabGroups);
    m_services.Actions.acShowTabGroups->setChecked(layout.ShowTabGroups);
    m_widgets.Ribbon.SetTabHeadersVisible(layout.ShowTabHeaders);
    // Mini view is the opposite of showing the tab headers.
    m_services.Actions.acMiniView->setChecked(!layout.ShowTabHeaders);
    m_widgets.ServerPane.SetExpanded(0, layout.FavExpanded);
    m_widgets.Favorites.setMaximumHeight(layout.FavHeight);
    m_widgets.ServerPane.SetExpanded(1, layout.ServerExpanded);
}

QList<int> TViewState::OverviewColumnWidths() const
{
    return m_widgets.Overview.ColumnWidths();
}

void TViewState::ApplyOverviewColumnWidths(const QMap<int, int>& widths)
{
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        // Keys outside the overview's column range are ignored.
        if (it.key() >= 0 && it.key() < TOverviewColumns::Count)
            m_widgets.Overview.SetColumnWidth(it.key(), it.value());
    }
}
