#pragma once

#include "mainwindow/TGuiServices.h"
#include "session/TElementSession.h"
#include "session/TFrameRDP.h"
#include "session/TMsRdpClient5.h"

#include <QHash>
#include <QObject>

#include <memory>

class QAction;
class TQtClipboard;
class TSessionPromptDialogs;
class QTabWidget;
class TTrayIcon;

/// The session tabs after the fixed pages, and the sessions' entries in the tray menu. A connection's session
/// side and tab are made at its first Connect and live as long as the connection; a session's end only hides
/// the tab, so the next Connect finds it at its place.
class TSessionPages : public QObject
{
    Q_OBJECT

public:
    /// Without a factory, sessions go through FreeRDP, asking their questions in dialogs over the window.
    TSessionPages(const TGuiServices& services, QTabWidget& pages, TTrayIcon& tray, TClientFactory factory,
                  QObject* parent = nullptr);
    ~TSessionPages() override;

    /// The connection's session side, made and wired on first use.
    TElementSession& SessionOf(TQVRDElement& element);
    /// The session side if the connection has one.
    static TElementSession* ExistingSession(const TQVRDElement& element);

    /// Makes the connection's tab (with its client frame) unless it has one. False when no client could be
    /// made: the tab is then hidden, or dropped when `dropWithoutClient`.
    bool EnsureTab(TQVRDElement& element, bool dropWithoutClient);
    /// Shows the tab and makes it the active page.
    void ShowTab(const TQVRDElement& element);
    void HideTab(const TQVRDElement& element);
    void SetTabCaption(const TQVRDElement& element, const QString& caption);

    void AddTrayEntry(const TQVRDElement& element);
    void RemoveTrayEntry(const TQVRDElement& element);

Q_SIGNALS:
    /// Every event of every session: the element, the event's name, its number (-1 for none), its text.
    void elementEvent(TQVRDElement* element, const QString& name, int value, const QString& text);
    /// The tab's close button or a middle click on its header.
    void closeRequested(TQVRDElement* element);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tabShown(int index);
    /// Shows the next visible page after the current one (`step` 1) or before it (-1), round the end.
    void showNeighbour(int step);
    /// The keyboard leaves a session for its tab header.
    void takeFocusBack();
    void TrayMenuItemClick(QAction* entry);
    TQVRDElement* elementOfTab(int index) const;

    TGuiServices m_services;
    QTabWidget& m_pages;
    TTrayIcon& m_tray;
    std::unique_ptr<TSessionPromptDialogs> m_prompts;
    /// The desktop's clipboard, shared by every session.
    std::unique_ptr<TQtClipboard> m_clipboard;
    TClientFactory m_factory;
    QHash<int, QAction*> m_trayEntries;
};
