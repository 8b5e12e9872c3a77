/*
 * Shows the full-screen session's bar: a name label and three buttons that forward to the client,
 * hidden again by a single-shot timer. FullScreenChanged decides whether the bar is in use at all
 * (full screen, a client, and the connection's setting). PointerMoved then brings it back at the
 * top edge and starts the countdown once the pointer is below it. Each showing goes through
 * showForAWhile, which places, shows and raises the bar and restarts the timer.
 */
#include "TConnectionBar.h"

#include "TMsRdpClient5.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TConnectionBar::TConnectionBar(TMsRdpClient5* client, QWidget* frame)
    : QFrame(frame)
    , m_client(client)
    , m_name(new QLabel(this))
{
    setObjectName(QStringLiteral("ConnectionBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_name->setObjectName(QStringLiteral("ConnectionBarName"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 2, 2);
    layout->addWidget(m_name, 1);
    // Each button uses its text as tooltip and accessible name; the bar is the connection's
    // context, so clicks stop reaching the action once the bar is gone.
    const auto button = [this, layout](const char* name, const QString& text, auto action) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setAccessibleName(text);
        b->setToolTip(text);
        // The keyboard stays with the session; the bar is for the mouse.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, action);
    };
    button("ConnectionBarMinimize", QStringLiteral("Minimize"), [this] {
        // m_client is a QPointer, null once the client is destroyed, so every button then does
        // nothing.
        if (!m_client)
            return;
        m_client->RequestContainerMinimize();
        // Also minimises the top-level window the bar sits in, which is the full-screen window
        // while the session is full screen.
        window()->showMinimized();
    });
    button("ConnectionBarRestore", QStringLiteral("Restore"), [this] {
        if (m_client)
            m_client->RequestLeaveFullScreen();
    });
    button("ConnectionBarDisconnect", QStringLiteral("Disconnect"), [this] {
        if (m_client)
            m_client->Disconnect();
    });
    m_hide.setSingleShot(true);
    m_hide.setInterval(ShowMilliseconds);
    // Never from under the pointer: the user is about to click it.
    connect(&m_hide, &QTimer::timeout, this, [this] {
        // Restarting arms another ShowMilliseconds, so the bar stays as long as the pointer rests
        // on it.
        if (underMouse())
            m_hide.start();
        else
            hide();
    });
    // Starts hidden; only FullScreenChanged or the top edge shows it.
    hide();
}

void TConnectionBar::FullScreenChanged(bool on, const QString& name)
{
    // When the setting is off, hide() below covers this case and leaving full screen alike.
    m_fullScreen = on && m_client && m_client->Settings().DisplayConnectionBar;
    m_name->setText(name);
    if (m_fullScreen)
        showForAWhile();
    else
        hide();
}

void TConnectionBar::PointerMoved(int y)
{
    if (!m_fullScreen)
        return;
    // Only rows 0 and 1 bring the bar back; a pointer between row 2 and the bar's height leaves it
    // as it is, and a running countdown is not restarted by further moves.
    if (y <= 1)
        showForAWhile();
    else if (isVisible() && y > height() && !m_hide.isActive())
        m_hide.start();
}

void TConnectionBar::showForAWhile()
{
    // Placed before showing, so the bar follows the frame's current width and appears above the
    // frame's other children.
    Place();
    show();
    raise();
    m_hide.start();
}

void TConnectionBar::Place()
{
    // At least 360 wide and centred: in a 1920-wide frame a 360-wide bar goes to x = 780.
    const int width = std::max(sizeHint().width(), 360);
    setGeometry((parentWidget()->width() - width) / 2, 0, width, sizeHint().height());
}
