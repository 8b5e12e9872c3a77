#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class QLabel;
class QMainWindow;
class QPushButton;
class TTrayIcon;

/// The enabled states of the commands, the window title, the status bar's panels and the tray hint, all
/// following the selection and the state of the sessions.
class TStatusUpdater : public QObject
{
    Q_OBJECT

public:
    TStatusUpdater(const TGuiServices& services, QMainWindow& window, TTrayIcon& tray, QPushButton& saveButton,
                   QObject* parent = nullptr);

    void UpdateStatus();

    QString ConnectTimePanelText() const;
    bool ConnectTimePanelVisible() const;
    QString PathPanelText() const;

Q_SIGNALS:
    /// After `UpdateStatus`, once per turn of the event loop however often it ran: the lists that follow the
    /// connections' state catch up.
    void statusUpdated();

private:
    void TreeViewRDPChange();
    void updateFollowers();
    /// The window title and the path panel for the selected node.
    void showSelection();

    TGuiServices m_services;
    QMainWindow& m_window;
    TTrayIcon& m_tray;
    QPushButton& m_saveButton;
    QLabel* m_connectTime;
    QLabel* m_path;
    bool m_followersPending = false;
};
