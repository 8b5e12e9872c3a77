/*
 * Manages the session tabs in the page widget and the sessions' tray menu entries. SessionOf makes
 * a connection's TElementSession on first use and attaches it to the element. EnsureTab then gives
 * it a tab widget with a client frame and a close button. ShowTab, HideTab and SetTabCaption find
 * the page through the element's TabSheet. The close button and a middle click on a tab header
 * both emit closeRequested. The next and previous actions cycle through the visible pages, and
 * showing a session's page can select its server in the tree.
 */
#include "mainwindow/sessions/TSessionPages.h"

#include "core/TAppCore.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/widgets/TImageList.h"
#include "mainwindow/widgets/TTrayIcon.h"
#include "session/TFrameRDP.h"
#include "session/TFreeRDPClient.h"
#include "session/TLocalClipboard.h"
#include "session/TSessionPromptDialogs.h"

#include <QAction>
#include <QKeySequence>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

TSessionPages::TSessionPages(const TGuiServices& services, QTabWidget& pages, TTrayIcon& tray, TClientFactory factory,
                             QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_pages(pages)
    , m_tray(tray)
    , m_factory(std::move(factory))
{
    // The prompt dialogs and the clipboard are made only for the built-in factory; with a supplied
    // factory both stay null. Each client gets the same two objects.
    if (!m_factory) {
        m_prompts = std::make_unique<TSessionPromptDialogs>(pages.window());
        // Certificates the user trusts are remembered in the program's own configuration folder.
        const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        m_clipboard = std::make_unique<TQtClipboard>();
        // Each call makes a new client parented to `owner`, so Qt deletes it with that owner.
        m_factory = [this, configDir](QObject* owner) -> TMsRdpClient5* {
            auto* client = new TFreeRDPClient(m_prompts.get(), configDir, owner);
            client->SetClipboard(m_clipboard.get());
            return client;
        };
    }
    connect(&pages, &QTabWidget::currentChanged, this, &TSessionPages::tabShown);
    connect(&tray, &TTrayIcon::sessionChosen, this, &TSessionPages::TrayMenuItemClick);
    // The filter catches middle clicks on the tab headers; see eventFilter.
    pages.tabBar()->installEventFilter(this);
    connect(services.Actions.acNextSession, &QAction::triggered, this, [this] { showNeighbour(1); });
    connect(services.Actions.acPreviousSession, &QAction::triggered, this, [this] { showNeighbour(-1); });
}

TSessionPages::~TSessionPages() = default;

// Returns null when the element has no session, or when its session is of another type.
TElementSession* TSessionPages::ExistingSession(const TQVRDElement& element)
{
    return dynamic_cast<TElementSession*>(element.Session());
}

TElementSession& TSessionPages::SessionOf(TQVRDElement& element)
{
    if (TElementSession* session = ExistingSession(element))
        return *session;
    // The element takes ownership through AttachSession, and `made` stays the caller's reference
    // to it.
    auto session = std::make_unique<TElementSession>(element, m_factory, &m_services.Prompt);
    TElementSession& made = *session;
    // The folder is read on each call, so a changed option applies to the next use.
    made.SharedFolder = [this] { return m_services.Core.Options.SharedFolder; };
    made.OnEvent = [this](TQVRDElement* e, const QString& name, int value, const QString& text) {
        Q_EMIT elementEvent(e, name, value, text);
    };
    // The tab's picture and the overview row follow the element's.
    connect(&made, &TElementSession::imageIndexChanged, this, [this, &made, &element](int image) {
        // Before the tab exists indexOf gives -1 and only the state signal goes out.
        if (const int index = m_pages.indexOf(made.TabSheet()); index >= 0)
            m_pages.setTabIcon(index, m_services.Images.Icon(image));
        Q_EMIT m_services.Core.Events.stateChanged(&element);
    });
    element.AttachSession(std::move(session));
    return made;
}

bool TSessionPages::EnsureTab(TQVRDElement& element, bool dropWithoutClient)
{
    // An existing tab answers by whether it has a frame, so a kept tab without a client keeps
    // returning false.
    TElementSession& session = SessionOf(element);
    if (session.TabSheet())
        return session.FrameRDP() != nullptr;
    auto* tab = new QWidget;
    session.SetTabSheet(tab);
    // No frame after the tab is set means no client could be made. The widget was never added to
    // the pages, so a kept one stays invisible to ShowTab, which finds no index.
    if (!session.FrameRDP()) {
        if (dropWithoutClient) {
            element.TabSheet = nullptr;
            delete tab;
        } else {
            tab->hide();
        }
        return false;
    }
    const int index = m_pages.addTab(tab, m_services.Images.Icon(0), element.Name());
    TFrameRDP* frame = session.FrameRDP();
    frame->setAccessibleName(QStringLiteral("Remote desktop ") + element.Name());
    // The key is read at use time, so option changes apply at once. An empty or unreadable option
    // gives an empty combination, and a sequence of several chords uses only its first chord.
    frame->ReleaseKey = [this] {
        const QKeySequence key =
            QKeySequence::fromString(m_services.Core.Options.ReleaseKey, QKeySequence::PortableText);
        return key.isEmpty() ? QKeyCombination() : key[0];
    };
    connect(frame, &TFrameRDP::focusReleased, this, &TSessionPages::takeFocusBack);
    // Tab from the tab headers goes into the session shown below them.
    QWidget::setTabOrder(m_pages.tabBar(), frame);
    // Beyond the fixed pages every tab can be closed, which ends its session.
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("SessionTabClose"));
    close->setAutoRaise(true);
    close->setIcon(m_pages.style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Disconnect"));
    close->setAccessibleName(QStringLiteral("Disconnect ") + element.Name());
    // The number, not the element, is captured and looked up on click, so a connection that is
    // gone by then makes the button do nothing.
    const int number = element.Number();
    connect(close, &QToolButton::clicked, this, [this, number] {
        if (TQVRDElement* e = m_services.Core.List ? m_services.Core.List->FindByNumber(number) : nullptr)
            Q_EMIT closeRequested(e);
    });
    m_pages.tabBar()->setTabButton(index, QTabBar::RightSide, close);
    return true;
}

void TSessionPages::ShowTab(const TQVRDElement& element)
{
    // A session whose tab was never added to the pages gives -1 and is left alone.
    const int index = m_pages.indexOf(qobject_cast<QWidget*>(element.TabSheet));
    if (index < 0)
        return;
    m_pages.setTabVisible(index, true);
    m_pages.setCurrentIndex(index);
}

void TSessionPages::HideTab(const TQVRDElement& element)
{
    const int index = m_pages.indexOf(qobject_cast<QWidget*>(element.TabSheet));
    if (index >= 0)
        m_pages.setTabVisible(index, false);
}

void TSessionPages::SetTabCaption(const TQVRDElement& element, const QString& caption)
{
    const int index = m_pages.indexOf(qobject_cast<QWidget*>(element.TabSheet));
    if (index >= 0)
        m_pages.setTabText(index, QString(caption).replace(u'&', QStringLiteral("&&")));
}

void TSessionPages::AddTrayEntry(const TQVRDElement& element)
{
    // Removing first keeps one entry per connection number when Connect runs again.
    RemoveTrayEntry(element);
    m_trayEntries.insert(element.Number(), m_tray.AddSession(element.Name(), m_services.Images.Icon(0)));
}

void TSessionPages::RemoveTrayEntry(const TQVRDElement& element)
{
    // take() also drops the entry from the hash.
    m_tray.RemoveSession(m_trayEntries.take(element.Number()));
}

void TSessionPages::showNeighbour(int step)
{
    const int count = m_pages.count();
    for (int i = 1; i < count; ++i) {
        // The double modulo keeps the index non-negative: with count 5, current 0 and step -1, ((0
        // - 1) % 5 + 5) % 5 = 4.
        const int index = ((m_pages.currentIndex() + step * i) % count + count) % count;
        // Hidden pages are skipped. With no other visible page the current one stays.
        if (m_pages.isTabVisible(index)) {
            m_pages.setCurrentIndex(index);
            return;
        }
    }
}

void TSessionPages::takeFocusBack()
{
    // A session that was on a screen of its own is back in its tab by now.
    m_pages.window()->activateWindow();
    m_pages.tabBar()->setFocus(Qt::ShortcutFocusReason);
}

// An index of -1 gives no widget, and a fixed page matches no element, so both return null.
TQVRDElement* TSessionPages::elementOfTab(int index) const
{
    QWidget* tab = m_pages.widget(index);
    return tab && m_services.Core.List ? m_services.Core.List->FindByTabSheet(tab) : nullptr;
}

void TSessionPages::tabShown(int index)
{
    const TAppCore& core = m_services.Core;
    // Nothing is selected while the program is closing or when the option is off.
    if (core.Closing() || !core.Options.AutoselectServer)
        return;
    if (TQVRDElement* e = elementOfTab(index)) {
        m_services.Selection.SelectServerNode(e);
        m_services.Selection.FocusServerTree();
    }
}

void TSessionPages::TrayMenuItemClick(QAction* entry)
{
    if (!m_services.Core.List)
        return;
    // The entry's data holds the connection's name, which is looked up again here.
    const TQVRDElement* e = m_services.Core.List->FindByName(entry->data().toString());
    if (!e)
        return;
    // The window comes back as the tray's "Show" brings it.
    m_tray.ShowAction()->trigger();
    ShowTab(*e);
}

bool TSessionPages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton) {
            // A middle release outside any session header passes on. A session header consumes the
            // event and asks for the close.
            if (TQVRDElement* e = elementOfTab(m_pages.tabBar()->tabAt(mouse->position().toPoint()))) {
                Q_EMIT closeRequested(e);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
