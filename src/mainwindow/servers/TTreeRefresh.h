#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

#include <functional>

/// Rebuilding the server tree from the disk: at once after the program changed files, or in the background
/// for the Refresh command. The selection stays at its place in the tree.
class TTreeRefresh : public QObject
{
    Q_OBJECT

public:
    TTreeRefresh(const TGuiServices& services, QObject* parent = nullptr);

    /// Rebuilds the tree from the disk at once (after commands that changed files).
    void RefreshConnections();
    /// The Refresh command: reads the disk in the background, then rebuilds; `refreshed` follows.
    void acRefreshExecute();

Q_SIGNALS:
    void refreshed();

private:
    void takeListing();
    void rebuildTree(const std::function<void()>& scan);

    TGuiServices m_services;
};
