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
    /// Shows the stored entries (after the settings were loaded).
    void RebuildRecentPane();

Q_SIGNALS:
    /// An entry was clicked; its connection, if it is loaded.
    void chosen(const TQVRDElement* element);

private:
    void bamMainExtraPaneItemClick(const QString& path);

    TGuiServices m_services;
    TRibbon& m_ribbon;
};
