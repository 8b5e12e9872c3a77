#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class TFormExport;
class TFrameOverview;

/// The "Export" command: empties the overview's search text and refills the overview at once, so that the
/// wizard offers every connection, then shows the export wizard on a copy of the overview's rows, the rows
/// selected there ticked. The wizard's settings and field ticks are kept for the settings file.
class TExportCommands : public QObject
{
    Q_OBJECT

public:
    TExportCommands(const TGuiServices& services, TFormExport& dialog, TFrameOverview& overview,
                    QObject* parent = nullptr);

    void acExportExecute();

private:
    TGuiServices m_services;
    TFormExport& m_dialog;
    TFrameOverview& m_overview;
};
