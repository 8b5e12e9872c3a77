/*
 * Reacts to the session events relayed by TSessionPages. Each named event may change the server
 * node's pictures, the tab, the tray entry, the connecting animation, the captions or the recent
 * list. The event is then logged if the log-event table asks for it, and the status bar is
 * updated. Events that arrive before the core is ready, while it is closing, or without an element
 * are dropped.
 */
#include "mainwindow/sessions/TElementEvents.h"

#include "core/TAppCore.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/TStatusUpdater.h"
#include "mainwindow/favorites/TRecentPane.h"
#include "mainwindow/servers/TTreeCaptions.h"
#include "mainwindow/sessions/TSessionPages.h"
#include "session/TDisconnectReasons.h"

#include <QTabWidget>

TElementEvents::TElementEvents(const TGuiServices& services, TSessionPages& sessions, TTreeCaptions& captions,
                               TRecentPane& recent, TStatusUpdater& status, QTabWidget& pages, QWidget& overviewPage,
                               QWidget& logPage, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_sessions(sessions)
    , m_captions(captions)
    , m_recent(recent)
    , m_status(status)
    , m_pages(pages)
    , m_overviewPage(overviewPage)
    , m_logPage(logPage)
{
    connect(&sessions, &TSessionPages::elementEvent, this, &TElementEvents::ElementEvent);
}

void TElementEvents::ElementEvent(TQVRDElement* element, const QString& name, int value, const QString&)
{
    TAppCore& core = m_services.Core;
    // The element's own state has changed already; a half-built or closing window only watches.
    if (!core.Ready() || core.Closing() || !element)
        return;
    bool log = core.LogEvents.IsEventLogged(name);
    TLogLevel level = TLogLevel::Info;
    QString message = name;
    TElementSession* session = TSessionPages::ExistingSession(*element);
    if (name == QLatin1String("Connecting")) {
        if (session)
            session->BlinkTimer.start();
    } else if (name == QLatin1String("SetImageIndex")) {
        // Picture changes are never logged, whatever the table says.
        log = false;
    } else if (name == QLatin1String("Disconnected")) {
        m_services.Selection.SelectServerNode(element, false, TServerTreeModel::ServerSelectedImageIndex,
                                              TServerTreeModel::ServerImageIndex);
        m_sessions.RemoveTrayEntry(*element);
        m_sessions.HideTab(*element);
        level = TDisconnectReasons::Level(value);
        // The reason code sets the log level and is also added as text in brackets after the event
        // name, e.g. Disconnected (the code's text).
        message += QStringLiteral(" (") + TDisconnectReasons::Text(value) + u')';
        if (m_pages.currentWidget() == &m_logPage)
            m_pages.setCurrentWidget(&m_overviewPage);
    } else if (name == QLatin1String("Connected")) {
        level = TLogLevel::Connecting;
        m_services.Selection.SelectServerNode(element, false, TServerTreeModel::ConnectedImageIndex,
                                              TServerTreeModel::ConnectedImageIndex);
        // Only this connection's captions can have changed: the templates did not, and every other change
        // of a connection makes its own captions anew.
        m_captions.UpdateCaption(element);
        m_recent.AddRecentConnection(*element);
    }
    // Any other event of a session that has a page stops its blinking, so the animation runs only
    // from Connecting until that session's next event.
    if (name != QLatin1String("Connecting") && session)
        session->BlinkTimer.stop();
    if (log)
        core.Log.AddLog(element->Name(), message, value == -1 ? QString() : QString::number(value), level);
    m_status.UpdateStatus();
}
