#pragma once

#include "TDesktopResizer.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QScrollBar;
class TConnectionBar;
class TMsRdpClient5;

/// Shows a session and takes the user's input for it. Only the changed parts of the picture are painted;
/// while the frame has the focus every key goes to the session, Tab and Escape included, all but the release key,
/// which hands the keyboard back to the window.
/// One remote pixel is one device pixel. With smart sizing the picture is scaled to the frame and the pointer
/// scaled back; without it, a desktop larger than the frame gets scroll bars, and with dynamic resolution the
/// desktop follows the frame's size. A frame nobody can see asks the server to stop sending pictures.
class TFrameRDP : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameRDP(TMsRdpClient5* client, QWidget* parent = nullptr);
    ~TFrameRDP() override;

    TMsRdpClient5* MsRdpClient() const { return m_client; }

    /// The key that takes the keyboard away from the session (asked at each key, so that a changed option
    /// counts at once); none while unset or empty. Neither its press nor its release reaches the server, and
    /// the keys the session holds down are let go first.
    std::function<QKeyCombination()> ReleaseKey;

    /// Shows the session on the whole screen, or back in its tab. Ctrl+Alt+Enter leaves full screen.
    void SetFullScreen(bool on);
    bool IsFullScreen() const { return m_fullScreen; }

    /// Where a point of the frame lies on the remote desktop.
    QPoint toDesktop(const QPointF& local) const;
    /// The part of the frame that shows the desktop: all of it but the scroll bars.
    QRect Viewport() const;

Q_SIGNALS:
    /// The release key was pressed: the window should take the focus (a full-screen session is back in its
    /// tab by then).
    void focusReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sendKey(QKeyEvent* event, bool down);
    void sendButton(QMouseEvent* event, bool down);
    QRect toLocal(const QRect& desktop) const;
    bool smartSizing() const;
    qreal ratio() const { return devicePixelRatioF(); }
    /// Where the viewport's top left corner lies on the desktop, in desktop pixels.
    QPoint scrollOffset() const;
    void updateScrollBars();
    void releaseHeldKeys();
    bool isReleaseKey(const QKeyEvent* event) const;
    /// Takes the frame out of its tab onto a screen of its own, or puts it back.
    void moveFullScreen(bool on);

    QPointer<TMsRdpClient5> m_client;
    QSet<quint32> m_heldKeys;
    /// The release key's own key, whose release is not the session's either; 0 when none is pending.
    int m_releasedKey = 0;
    bool m_fullScreen = false;
    QPointer<QWidget> m_container;
    /// The window a full-screen session is shown in; made at the first full screen.
    QPointer<QWidget> m_fullScreenWindow;
    QScrollBar* m_horizontal;
    QScrollBar* m_vertical;
    TConnectionBar* m_connectionBar;
    TDesktopResizer m_resizer;
};
