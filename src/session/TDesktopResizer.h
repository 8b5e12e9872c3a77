#pragma once

#include "TMsRdpClient5.h"

#include <QPointer>
#include <QTimer>

/// Turns the sizes a session's frame goes through into desktop layouts for its client. Only the size the
/// frame settles on is sent: a window dragged larger passes through hundreds of sizes, and every resize
/// costs the server a new desktop and the client a full repaint.
class TDesktopResizer : public QObject
{
    Q_OBJECT

public:
    /// How long the frame's size must stay the same before it is sent.
    static constexpr int SettleMilliseconds = 200;

    explicit TDesktopResizer(TMsRdpClient5* client, QObject* parent = nullptr);

    /// The frame now has `size` (logical pixels) on a screen with `devicePixelRatio` and `dotsPerInch`
    /// (physical dots per inch of logical pixels, as the screen reports them).
    void FrameResized(QSize size, qreal devicePixelRatio, qreal dotsPerInch);

    /// The layout that fills `size` logical pixels: the protocol takes 200 to 8192 device pixels a side
    /// and an even width.
    static TDesktopLayout LayoutFor(QSize size, qreal devicePixelRatio, qreal dotsPerInch);

private:
    void send();

    QPointer<TMsRdpClient5> m_client;
    QTimer m_settle;
    TDesktopLayout m_pending;
};
