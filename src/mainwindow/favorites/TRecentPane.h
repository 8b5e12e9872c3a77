#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class TQVRDElement;
class TRibbon;

/// The application menu's pane of recently edited connections.
class TRecentPane : public QObject
{
    Q_OBJECT

public:
    TRecentPane(const TGuiServices& services, TRibbon& ribbon, QObject* parent = nullptr);

    /// Puts the connection at the top of the pane.
    void PutRecentEdit(const TQVRDElement& element);
    /// Puts a connection that just connected at the top of the recent connections, unless it is there
    /// already (without regard to case), and then fills the pane from them.
    void AddRecentConnection(const TQVRDElement& element);
    /// Fills the pane from the recent connections, each shown by its file name.
    void RebuildRecentPane();
    /// Shows the pane's entries as they are (after the settings were loaded, after edits).
    void ShowEntries();

Q_SIGNALS:
    /// An entry was clicked; its connection, if it is loaded.
    void chosen(const TQVRDElement* element);

private:
    void bamMainExtraPaneItemClick(const QString& path);

    TGuiServices m_services;
    TRibbon& m_ribbon;
};
