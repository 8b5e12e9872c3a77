#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class QTabWidget;
class QWidget;
class TQVRDElement;
class TRecentPane;
class TSessionPages;
class TStatusUpdater;
class TTreeCaptions;

/// What the window makes of a session's events: the tree's pictures, the tab and the tray entry, the
/// connecting animation, the recent connections, a log entry filtered by the log-event table, and the
/// commands and status bar afterwards.
class TElementEvents : public QObject
{
    Q_OBJECT

public:
    TElementEvents(const TGuiServices& services, TSessionPages& sessions, TTreeCaptions& captions, TRecentPane& recent,
                   TStatusUpdater& status, QTabWidget& pages, QWidget& overviewPage, QWidget& logPage,
                   QObject* parent = nullptr);

    void ElementEvent(TQVRDElement* element, const QString& name, int value, const QString& text);

private:
    TGuiServices m_services;
    TSessionPages& m_sessions;
    TTreeCaptions& m_captions;
    TRecentPane& m_recent;
    TStatusUpdater& m_status;
    QTabWidget& m_pages;
    QWidget& m_overviewPage;
    QWidget& m_logPage;
};
