#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class TFrameOverview;
class TLogView;
class TQVRDElement;
class TServerSearch;

/// Where the window asks for a session: Enter and double clicks in the tree, Enter in the search box, the
/// overview's and the log's rows. Each request goes to the session command it stands for; a command that is
/// disabled ignores it.
class TSessionCommands : public QObject
{
    Q_OBJECT

public:
    TSessionCommands(const TGuiServices& services, TServerSearch& search, TFrameOverview& overview, TLogView& log,
                     QObject* parent = nullptr);

    /// Selects the connection's server, gives the tree the focus, then connects or shows the session.
    void SelectAndConnectOrShow(const TQVRDElement* element);

private:
    void ListViewLogDblClick(const QString& server);

    TGuiServices m_services;
};
