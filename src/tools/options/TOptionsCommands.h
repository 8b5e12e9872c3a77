#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class TFormOptions;
class TStatusUpdater;
class TTrayIcon;
class TTreeCaptions;

/// The "Options" command: shows the options dialog on the live options. OK stores them and lets the window
/// follow (folder captions, status bar, tray icon, captions of every connection); Cancel reads them back from
/// the settings file. A settings file that cannot be written is reported, and the options stay as the user
/// set them for the rest of the run.
class TOptionsCommands : public QObject
{
    Q_OBJECT

public:
    TOptionsCommands(const TGuiServices& services, TFormOptions& dialog, TTreeCaptions& captions,
                     TStatusUpdater& status, TTrayIcon& tray, QObject* parent = nullptr);

    void acOptionsExecute();

private:
    TGuiServices m_services;
    TFormOptions& m_dialog;
    TTreeCaptions& m_captions;
    TStatusUpdater& m_status;
    TTrayIcon& m_tray;
};
