#pragma once

#include "mainwindow/TGuiServices.h"
#include "persist/TQVSettings.h"

#include <QObject>
#include <QSize>

class QMainWindow;
class QSplitter;
class QTabWidget;
class QWidget;
class TConnectionSettingsPanel;
class TFrameOverview;
class TNavBar;
class TRibbon;
class TTrayIcon;

/// The widgets whose look and size the view state keeps.
struct TViewWidgets
{
    QMainWindow& Window;
    TRibbon& Ribbon;
    TNavBar& Navigation;
    TNavBar& ServerPane;
    QWidget& Favorites;
    QWidget& SearchStrip;
    QSplitter& Splitter;
    QTabWidget& Pages;
    TFrameOverview& Overview;
    TConnectionSettingsPanel& SettingsPanel;
    TTrayIcon& Tray;
};

/// How the window looks and where it is: colour schemes, working sizes, the mini view and the tab groups,
/// and what the settings file and the layout store keep of it.
class TViewState : public QObject, public IWindowSettings
{
    Q_OBJECT

public:
    TViewState(const TGuiServices& services, const TViewWidgets& widgets, QObject* parent = nullptr);

    void ApplyColorScheme(const QString& name);
    /// The window was minimised: with the option on and a notification area to come back from, it goes to the
    /// tray, remembering the left pane's width.
    void ApplicationEventsMinimize();
    /// Back from the tray (or the taskbar): shown, in front, with the left pane as wide as it was.
    void TrayIconClick();
    /// Makes the page control exactly `size` by growing or shrinking the window by the difference.
    void SetWorkingSize(QSize size);

    /// How the window starts, before its settings are loaded: the ribbon's groups shown only to a user who has
    /// a settings file, the layout store, the tray icon shown, the first ribbon tab, and without a stored position
    /// the window centred on the screen.
    void ApplyStartupView();
    /// The layout store, read when the window is built and written when it closes.
    void ReadLayoutStore();
    void WriteLayoutStore();

    // IWindowSettings
    TMainLayout MainLayout() const override;
    void ApplyMainLayout(const TMainLayout& layout) override;
    QList<int> OverviewColumnWidths() const override;
    void ApplyOverviewColumnWidths(const QMap<int, int>& widths) override;

private:
    /// A stored position that no screen shows any more (a monitor that is gone) is replaced by a centred one.
    QRect onScreen(const QRect& bounds) const;

    TGuiServices m_services;
    TViewWidgets m_widgets;
    /// The left pane's width when the window last went to the tray; none before.
    int m_trayPaneWidth = -1;
};
