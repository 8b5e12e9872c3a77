#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class QModelIndex;
class TTreeRefresh;

/// Folder commands of the server tree: moving a node onto a folder by drag and drop, full expand and collapse.
class TFolderCommands : public QObject
{
    Q_OBJECT

public:
    TFolderCommands(const TGuiServices& services, TTreeRefresh& refresh, QObject* parent = nullptr);

    /// Moves a node onto a folder node on disk after asking, then refreshes the tree.
    void TreeViewRDPDragDrop(const QModelIndex& dragged, const QModelIndex& target);

private:
    TGuiServices m_services;
    TTreeRefresh& m_refresh;
};
