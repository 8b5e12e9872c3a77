/*
 * Wires the debug mode to its window and targets. The toggle action flips the editor's record
 * page, the diagnostics window and the headers and path columns of the two quick lists. The
 * window's visibility signal drives session tracing. While the window shows, UpdateNavPaneLayout
 * writes the left pane's heights into its text area whenever the server pane expands or collapses
 * or the event filter sees a layout event. Targets are held by reference and must outlive this
 * object.
 */
#include "tools/diagnostics/TDebugMode.h"

#include "core/TAppCore.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/favorites/THistoryPane.h"
#include "mainwindow/favorites/TQuickListView.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/sessions/TSessionCommands.h"
#include "mainwindow/widgets/TNavBar.h"
#include "tools/diagnostics/TFormDebug.h"
#include "tools/servertasks/TServerTasks.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>

TDebugMode::TDebugMode(const TGuiServices& services, TFormDebug& form, const TDebugTargets& targets, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_form(form)
    , m_targets(targets)
{
    connect(services.Actions.acDebugToggle, &QAction::triggered, this, &TDebugMode::acDebugToggleExecute);
    // Tracing follows the window however it was shown or hidden, including its own close button;
    // showing also writes the sizes at once.
    connect(&form, &TFormDebug::visibilityChanged, this, [this](bool visible) {
        m_targets.Sessions.Tracing = visible;
        if (visible)
            UpdateNavPaneLayout();
    });
    connect(&form.ReadButton(), &QPushButton::clicked, this, &TDebugMode::readPosition);
    connect(&form.ReadServerTasksButton(), &QPushButton::clicked, &targets.ServerTasks,
            &TServerTasks::BuildServerTaskMenu);
    connect(&form.TestHistoryGroupButton(), &QPushButton::clicked, this,
            [this] { m_services.Core.HistoryList.AddTestEntry(QStringLiteral("MYHEADER"), QStringLiteral("TEST")); });
    connect(&form.FillHistoryButton(), &QPushButton::clicked, &targets.HistoryPane, &THistoryPane::RebuildHistory);
    // The moments the left pane is laid out anew.
    connect(&targets.ServerPane, &TNavBar::expandedChanged, this, &TDebugMode::UpdateNavPaneLayout);
    // All four objects get the filter; eventFilter decides which of their events count.
    for (QObject* watched : {static_cast<QObject*>(&targets.Favorites), static_cast<QObject*>(&targets.History),
                             static_cast<QObject*>(&services.Selection.Tree()), static_cast<QObject*>(&targets.Window)})
        watched->installEventFilter(this);
}

void TDebugMode::acDebugToggleExecute()
{
    // Nothing is toggled before the core is ready.
    if (!m_services.Core.Ready())
        return;
    TFrameServer& editor = m_targets.Editor;
    editor.SetRecordPageVisible(!editor.RecordPageVisible());
    const bool visible = !m_form.isVisible();
    m_form.setVisible(visible);
    for (TQuickListView* list : {&m_targets.Favorites, &m_targets.History}) {
        // Shows the headers when they are hidden and hides them when they show.
        list->SetHeadersShown(list->isHeaderHidden());
        // A width of 50 brings the path column in while the window shows; 0 hides it again.
        list->SetPathColumnWidth(visible ? 50 : 0);
    }
}

void TDebugMode::readPosition()
{
    const QPoint at = m_targets.Window.pos();
    // Example: a window at x 100, y 40 writes "Top:40" and "Left:100".
    m_form.Memo().setPlainText(QStringLiteral("Top:%1\nLeft:%2").arg(at.y()).arg(at.x()));
}

void TDebugMode::UpdateNavPaneLayout()
{
    // Keeps resize and enter events from writing into a hidden window.
    if (!m_form.isVisible())
        return;
    const TNavBar& pane = m_targets.ServerPane;
    const QWidget& favorites = m_targets.Favorites;
    const int f = pane.IsExpanded(0) ? favorites.height() + 21 : 22;
    const QWidget& server = m_services.Selection.Tree();
    m_form.Memo().setPlainText(QStringLiteral("nbmain.Height: %1\nh2: %2\nlvwHistory.Height: %3\n"
                                              "nbgFav.Height: %4\nnbgServer.Height: %5")
                                   .arg(pane.height())
                                   .arg(f)
                                   .arg(m_targets.History.height())
                                   .arg(favorites.height())
                                   .arg(server.parentWidget() ? server.parentWidget()->height() : server.height()));
}

bool TDebugMode::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Any watched object's resize counts; entering counts only for the server tree and activation
    // only for the main window.
    const bool layout = type == QEvent::Resize || (type == QEvent::Enter && watched == &m_services.Selection.Tree()) ||
                        (type == QEvent::ActivationChange && watched == &m_targets.Window);
    if (layout)
        UpdateNavPaneLayout();
    // The base result is false, so the events still reach the watched objects.
    return QObject::eventFilter(watched, event);
}
