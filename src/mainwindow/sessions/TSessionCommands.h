#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class TFrameOverview;
class TLogView;
class TQVRDElement;
class TServerSearch;
class TSessionPages;

/// The session commands (Connect, Connect with the external client, connect-or-show, Disconnect, Connect to
/// all, Full screen) and the places that ask for them: Enter and double clicks in the tree, Enter in the
/// search box, the overview's and the log's rows, a session tab's close button. A request whose command is
/// disabled is ignored.
class TSessionCommands : public QObject
{
    Q_OBJECT

public:
    TSessionCommands(const TGuiServices& services, TSessionPages& sessions, TServerSearch& search,
                     TFrameOverview& overview, TLogView& log, QObject* parent = nullptr);

    /// Selects the connection's server, gives the tree the focus, then connects or shows the session.
    void SelectAndConnectOrShow(const TQVRDElement* element);

    void acServerConnectExecute();
    /// Opens or reuses the element's session tab, captions it (after `folderPath` when the options show folder
    /// names) and starts connecting. Without a client, `allowExternal` hands the connection to the external
    /// client instead of reporting the missing one.
    void StartSession(TQVRDElement& element, const QString& folderPath, bool allowExternal);
    void acServerConnectNewWindowExecute();
    void acServerConnectToggleExecute();
    void acServerDisconnectExecute();
    void acServerRunGroupExecute();
    void acFullscreenExecute();
    void acAjustClientAreaExecute();
    /// Saves the selected session's picture, at the remote desktop's own size, as a PNG file.
    void acSessionScreenshotExecute();

    /// The external client; a test may put another program here.
    QString ExternalClient = QStringLiteral("xfreerdp");
    /// While on (the diagnostics window shows), the connect commands report the points they pass.
    bool Tracing = false;

private:
    void ListViewLogDblClick(const QString& server);
    /// Ends the element's session, after asking when the options say so.
    void endSession(TQVRDElement& element);
    void openExternally(const TQVRDElement& element);
    void trace(const char* point);

    TGuiServices m_services;
    TSessionPages& m_sessions;
};
