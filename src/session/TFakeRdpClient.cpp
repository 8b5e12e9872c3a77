/*
 * A test client that connects nowhere. Connect and Disconnect count their calls and track an
 * active flag that Emit also clears on Disconnected. Input calls append to Inputs, ShowFrame
 * publishes a picture with the client's frame signals, and acceptProperty records every property,
 * refusing the one chosen.
 */
#include "TFakeRdpClient.h"

#include "session/TDisconnectReasons.h"

void TFakeRdpClient::Connect()
{
    ++ConnectCalls;
    m_active = true;
    // Only Connecting is raised; a test sends Connected itself through Emit.
    raise(TClientEvent::Connecting);
}

void TFakeRdpClient::Disconnect()
{
    ++DisconnectCalls;
    // Disconnected with LocalDisconnect is raised only while active, so a second Disconnect only
    // counts the call.
    if (m_active)
        Emit(TClientEvent::Disconnected, TDisconnectReasons::LocalDisconnect);
}

void TFakeRdpClient::Emit(TClientEvent event, int value, int extra)
{
    if (event == TClientEvent::Disconnected)
        m_active = false;
    raise(event, value, extra);
}

void TFakeRdpClient::ShowFrame(const QImage& image)
{
    {
        // The lock is held only to replace the frame; the signals go out after it is released.
        QMutexLocker lock(&m_frameMutex);
        m_frame = image.convertToFormat(QImage::Format_RGB32);
    }
    Q_EMIT frameResized(image.size());
    Q_EMIT frameChanged(image.rect());
}

void TFakeRdpClient::SendKey(quint16 scancode, bool extended, bool down)
{
    // Key inputs hold the scancode, then extended and down as 0 or 1.
    Inputs.append({Input::Key, scancode, extended ? 1 : 0, down ? 1 : 0});
}

void TFakeRdpClient::SendLockKeys(quint32 flags)
{
    Inputs.append({Input::LockKeys, flags, 0, 0});
}

void TFakeRdpClient::SendMouse(quint16 flags, int x, int y)
{
    Inputs.append({Input::Mouse, flags, x, y});
}

TStatus TFakeRdpClient::acceptProperty(TClientProperty property, const QVariant& value)
{
    // Refused properties are recorded too.
    PropertiesSet.append(property);
    if (m_refused == property)
        return TStatus::Failure(QStringLiteral("refused"));
    return TMsRdpClient5::acceptProperty(property, value);
}
