#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>

class QLabel;
class TMsRdpClient5;

/// The bar at the top of a full-screen session: the connection's name, and buttons to minimise the session,
/// to bring it back into its tab and to disconnect. It shows when the session goes full screen, hides after
/// a few seconds, and comes back while the pointer touches the top edge of the screen. Sessions whose
/// connection turns the bar off ("displayconnectionbar" 0) never show it.
class TConnectionBar : public QFrame
{
    Q_OBJECT

public:
    /// How long the bar stays after it showed by itself.
    static constexpr int ShowMilliseconds = 3000;

    TConnectionBar(TMsRdpClient5* client, QWidget* frame);

    /// The session went full screen (`on`) or back into its tab; `name` is the connection's.
    void FullScreenChanged(bool on, const QString& name);
    /// The pointer moved to `y` in the frame; the top edge brings the bar back.
    void PointerMoved(int y);
    /// Puts the bar at the top centre of the frame.
    void Place();

private:
    void showForAWhile();

    QPointer<TMsRdpClient5> m_client;
    QLabel* m_name;
    QTimer m_hide;
    bool m_fullScreen = false;
};
