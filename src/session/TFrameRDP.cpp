#include "TFrameRDP.h"

#include "TConnectionBar.h"
#include "TKeyboardMap.h"
#include "TMouseFlags.h"
#include "TMsRdpClient5.h"
#include "TReconnectOverlay.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

TFrameRDP::TFrameRDP(TMsRdpClient5* client, QWidget* parent)
    : QWidget(parent)
    , m_client(client)
    , m_horizontal(new QScrollBar(Qt::Horizontal, this))
    , m_vertical(new QScrollBar(Qt::Vertical, this))
    , m_connectionBar(new TConnectionBar(client, this))
    , m_resizer(client)
{
    new TReconnectOverlay(client, this);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    for (QScrollBar* bar : {m_horizontal, m_vertical}) {
        // The keyboard stays with the session.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
    m_horizontal->setAccessibleName(QStringLiteral("Scroll the desktop sideways"));
    m_vertical->setAccessibleName(QStringLiteral("Scroll the desktop up and down"));
    connect(client, &TMsRdpClient5::frameChanged, this, [this](const QRect& area) { update(toLocal(area)); });
    connect(client, &TMsRdpClient5::frameResized, this, [this] {
        updateScrollBars();
        update();
    });
    connect(client, &TMsRdpClient5::cursorChanged, this, [this](const QCursor& cursor) { setCursor(cursor); });
    // The client's full-screen property is what moves the frame, whoever sets it; a session that ends or was
    // asked to open full screen ("screen mode id" 2) takes the frame along.
    connect(client, &TMsRdpClient5::eventRaised, this, [this](TClientEvent event) {
        switch (event) {
        case TClientEvent::EnterFullScreenMode:
            moveFullScreen(true);
            break;
        case TClientEvent::LeaveFullScreenMode:
            moveFullScreen(false);
            break;
        case TClientEvent::Connected:
            if (m_client->Settings().FullScreen)
                moveFullScreen(true);
            break;
        case TClientEvent::Disconnected:
            if (m_client->FullScreen())
                m_client->SetFullScreen(false);
            else
                moveFullScreen(false);
            break;
        default:
            break;
        }
    });
}

TFrameRDP::~TFrameRDP()
{
    // Ended while full screen: the window it is shown in goes, but not with the frame inside.
    if (m_fullScreenWindow) {
        if (parentWidget() == m_fullScreenWindow)
            setParent(nullptr);
        delete m_fullScreenWindow;
    }
}

bool TFrameRDP::smartSizing() const
{
    return m_client && m_client->Settings().SmartSizing;
}

QRect TFrameRDP::Viewport() const
{
    return QRect(0, 0, width() - (m_vertical->isVisible() ? m_vertical->width() : 0),
                 height() - (m_horizontal->isVisible() ? m_horizontal->height() : 0));
}

QPoint TFrameRDP::scrollOffset() const
{
    return QPoint(m_horizontal->isVisible() ? m_horizontal->value() : 0,
                  m_vertical->isVisible() ? m_vertical->value() : 0);
}

void TFrameRDP::updateScrollBars()
{
    const QSize frame = m_client ? m_client->FrameSize() : QSize();
    bool horizontal = false;
    bool vertical = false;
    if (!smartSizing() && !frame.isEmpty()) {
        // The desktop's size in the frame's pixels; one scroll bar can make room for the desktop scarce
        // in the other direction.
        const QSizeF shown = QSizeF(frame) / ratio();
        const int across = m_vertical->sizeHint().width();
        const int high = m_horizontal->sizeHint().height();
        horizontal = shown.width() > width();
        vertical = shown.height() > height() - (horizontal ? high : 0);
        horizontal = shown.width() > width() - (vertical ? across : 0);
    }
    const int viewWidth = width() - (vertical ? m_vertical->sizeHint().width() : 0);
    const int viewHeight = height() - (horizontal ? m_horizontal->sizeHint().height() : 0);
    m_horizontal->setVisible(horizontal);
    m_vertical->setVisible(vertical);
    if (horizontal) {
        m_horizontal->setGeometry(0, viewHeight, viewWidth, height() - viewHeight);
        const int page = int(viewWidth * ratio());
        m_horizontal->setRange(0, std::max(0, frame.width() - page));
        m_horizontal->setPageStep(page);
        m_horizontal->setSingleStep(std::max(1, page / 20));
    }
    if (vertical) {
        m_vertical->setGeometry(viewWidth, 0, width() - viewWidth, viewHeight);
        const int page = int(viewHeight * ratio());
        m_vertical->setRange(0, std::max(0, frame.height() - page));
        m_vertical->setPageStep(page);
        m_vertical->setSingleStep(std::max(1, page / 20));
    }
}

QRect TFrameRDP::toLocal(const QRect& desktop) const
{
    const QSize frame = m_client ? m_client->FrameSize() : QSize();
    if (smartSizing() && !frame.isEmpty()) {
        const double sx = double(width()) / frame.width();
        const double sy = double(height()) / frame.height();
        // One pixel of margin: scaled edges blend with their neighbours.
        return QRectF(desktop.x() * sx, desktop.y() * sy, desktop.width() * sx, desktop.height() * sy)
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    }
    const QRectF shifted = QRectF(desktop.translated(-scrollOffset()));
    if (ratio() == 1.0)
        return shifted.toRect();
    const QRectF local(shifted.topLeft() / ratio(), shifted.size() / ratio());
    return local.toAlignedRect().adjusted(-1, -1, 1, 1);
}

QPoint TFrameRDP::toDesktop(const QPointF& local) const
{
    const QSize frame = m_client ? m_client->FrameSize() : QSize();
    if (smartSizing() && !frame.isEmpty() && width() > 0 && height() > 0)
        return QPoint(int(local.x() * frame.width() / width()), int(local.y() * frame.height() / height()));
    return (local * ratio()).toPoint() + scrollOffset();
}

void TFrameRDP::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_client) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    const bool scaled = smartSizing();
    m_client->withFrame([&](const QImage& frame) {
        if (frame.isNull()) {
            painter.fillRect(event->rect(), Qt::black);
            return;
        }
        if (scaled) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(rect(), frame);
            return;
        }
        // Drawn in device pixels, one for each pixel of the desktop: nothing is scaled, nothing blurs.
        const qreal r = ratio();
        const QRect area = event->rect();
        const QRectF device(QPointF(area.topLeft()) * r, QSizeF(area.size()) * r);
        painter.save();
        painter.scale(1 / r, 1 / r);
        painter.drawImage(device, frame, device.translated(scrollOffset()));
        painter.restore();
        // What lies beyond the remote desktop stays black.
        const QPointF origin = QPointF(-scrollOffset()) / r;
        const QRect shown = QRectF(origin, QSizeF(frame.size()) / r).toRect();
        const QRegion outside = QRegion(area).subtracted(QRegion(shown));
        for (const QRect& rest : outside)
            painter.fillRect(rest, Qt::black);
    });
}

void TFrameRDP::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateScrollBars();
    m_connectionBar->Place();
    const QScreen* shownOn = screen();
    m_resizer.FrameResized(size(), ratio(), shownOn ? shownOn->physicalDotsPerInch() : 0);
}

void TFrameRDP::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_client)
        m_client->SetOutputSuppressed(false);
}

void TFrameRDP::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Also when the window is minimised: nobody sees the session, and pictures would cost the server, the
    // network and this process for nothing.
    if (m_client)
        m_client->SetOutputSuppressed(true);
}

bool TFrameRDP::event(QEvent* event)
{
    // Keys the window would take as shortcuts belong to the session while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool TFrameRDP::focusNextPrevChild(bool)
{
    return false;
}

void TFrameRDP::sendKey(QKeyEvent* event, bool down)
{
    const TKeyboardMap::Scancode scancode = TKeyboardMap::FromX11Keycode(event->nativeScanCode());
    if (!m_client)
        return;
    if (!scancode.valid()) {
        // A key the protocol has no scancode for can still bring its character.
        if (down && !event->text().isEmpty() && event->text().at(0).isPrint())
            m_client->SendText(event->text());
        return;
    }
    if (down)
        m_heldKeys.insert(event->nativeScanCode());
    else
        m_heldKeys.remove(event->nativeScanCode());
    m_client->SendKey(scancode.code, scancode.extended, down);
}

bool TFrameRDP::isReleaseKey(const QKeyEvent* event) const
{
    if (!ReleaseKey)
        return false;
    const QKeyCombination release = ReleaseKey();
    if (release.key() == Qt::Key_unknown || release.key() == 0)
        return false;
    // Home on the keypad (Num Lock off) is Home all the same.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    return event->key() == release.key() && held == release.keyboardModifiers();
}

void TFrameRDP::keyPressEvent(QKeyEvent* event)
{
    if (isReleaseKey(event)) {
        m_releasedKey = event->key();
        // The modifiers of the chord went down on the server before its last key came: they go up again.
        releaseHeldKeys();
        if (m_fullScreen)
            SetFullScreen(false);
        Q_EMIT focusReleased();
        return;
    }
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
    if (m_fullScreen && (event->modifiers() & chord) == chord &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        releaseHeldKeys();
        SetFullScreen(false);
        return;
    }
    sendKey(event, true);
}

void TFrameRDP::keyReleaseEvent(QKeyEvent* event)
{
    // Where nobody took the focus, the release key's own release still stays here.
    if (m_releasedKey != 0 && event->key() == m_releasedKey) {
        if (!event->isAutoRepeat())
            m_releasedKey = 0;
        return;
    }
    sendKey(event, false);
}

void TFrameRDP::releaseHeldKeys()
{
    const QSet<quint32> held = m_heldKeys;
    m_heldKeys.clear();
    for (const quint32 keycode : held) {
        const TKeyboardMap::Scancode scancode = TKeyboardMap::FromX11Keycode(keycode);
        if (m_client && scancode.valid())
            m_client->SendKey(scancode.code, scancode.extended, false);
    }
}

void TFrameRDP::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!m_client)
        return;
    // Where the local state is unknown the server's stays as it is, rather than turning every lock off.
    if (const std::optional<quint32> locks = TKeyboardMap::LocalLockKeys())
        m_client->SendLockKeys(*locks);
    m_client->FocusChanged(true);
}

void TFrameRDP::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_releasedKey = 0;
    // A modifier held while the focus leaves would stay pressed on the server.
    releaseHeldKeys();
    if (m_client)
        m_client->FocusChanged(false);
}

void TFrameRDP::sendButton(QMouseEvent* event, bool down)
{
    quint16 button = 0;
    switch (event->button()) {
    case Qt::LeftButton:
        button = TMouseFlags::Button1;
        break;
    case Qt::RightButton:
        button = TMouseFlags::Button2;
        break;
    case Qt::MiddleButton:
        button = TMouseFlags::Button3;
        break;
    case Qt::BackButton:
    case Qt::ForwardButton:
        if (m_client) {
            const QPoint p = toDesktop(event->position());
            const quint16 which = event->button() == Qt::BackButton ? TMouseFlags::XButton1 : TMouseFlags::XButton2;
            m_client->SendExtendedMouse(quint16(which | (down ? TMouseFlags::Down : 0)), p.x(), p.y());
        }
        return;
    default:
        return;
    }
    if (!m_client)
        return;
    const QPoint p = toDesktop(event->position());
    m_client->SendMouse(quint16(button | (down ? TMouseFlags::Down : 0)), p.x(), p.y());
}

void TFrameRDP::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    sendButton(event, true);
}

void TFrameRDP::mouseReleaseEvent(QMouseEvent* event)
{
    sendButton(event, false);
}

void TFrameRDP::mouseMoveEvent(QMouseEvent* event)
{
    m_connectionBar->PointerMoved(int(event->position().y()));
    if (!m_client)
        return;
    const QPoint p = toDesktop(event->position());
    m_client->SendMouse(TMouseFlags::Move, p.x(), p.y());
}

void TFrameRDP::wheelEvent(QWheelEvent* event)
{
    if (!m_client)
        return;
    const QPoint p = toDesktop(event->position());
    const auto send = [&](int delta, quint16 kind) {
        // The protocol carries at most 255 units per event, negative ones as a 9-bit two's complement.
        while (delta != 0) {
            const int step = std::clamp(delta, -255, 255);
            quint16 flags = kind;
            flags |= step < 0 ? quint16(TMouseFlags::WheelNegative | ((0x100 + step) & 0xFF)) : quint16(step);
            m_client->SendMouse(flags, p.x(), p.y());
            delta -= step;
        }
    };
    send(event->angleDelta().y(), TMouseFlags::Wheel);
    // Right is positive on the local side, negative on the remote one.
    send(-event->angleDelta().x(), TMouseFlags::HorizontalWheel);
    event->accept();
}

void TFrameRDP::SetFullScreen(bool on)
{
    if (m_client)
        m_client->SetFullScreen(on);
    else
        moveFullScreen(on);
}

void TFrameRDP::moveFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    // The frame moves into a window of its own and back, but never becomes a window itself: a widget that
    // once was one keeps a native window, which after its return to the tab took neither pictures nor input.
    if (on) {
        m_container = parentWidget();
        // Full screen on the monitor that shows the window the session came from.
        QScreen* screen = m_container ? m_container->screen() : nullptr;
        if (m_container && m_container->layout())
            m_container->layout()->removeWidget(this);
        if (!m_fullScreenWindow) {
            m_fullScreenWindow = new QWidget(nullptr, Qt::Window);
            m_fullScreenWindow->setObjectName(QStringLiteral("FullScreenSession"));
            (new QVBoxLayout(m_fullScreenWindow))->setContentsMargins(0, 0, 0, 0);
            m_fullScreenWindow->installEventFilter(this);
        }
        const QString name = m_container ? m_container->windowTitle() : QString();
        m_fullScreenWindow->setWindowTitle(name);
        m_fullScreenWindow->layout()->addWidget(this);
        if (screen) {
            m_fullScreenWindow->setScreen(screen);
            m_fullScreenWindow->setGeometry(screen->geometry());
        }
        m_fullScreenWindow->showFullScreen();
        show();
        m_connectionBar->FullScreenChanged(true, name);
    } else {
        m_connectionBar->FullScreenChanged(false, QString());
        setParent(m_container);
        if (m_container && m_container->layout())
            m_container->layout()->addWidget(this);
        show();
        if (m_fullScreenWindow)
            m_fullScreenWindow->hide();
    }
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

bool TFrameRDP::eventFilter(QObject* watched, QEvent* event)
{
    // The window manager's close of the full-screen window brings the session back to its tab.
    if (watched == m_fullScreenWindow && event->type() == QEvent::Close && m_fullScreen) {
        event->ignore();
        SetFullScreen(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
