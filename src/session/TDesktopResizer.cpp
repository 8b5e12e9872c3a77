#include "TDesktopResizer.h"

#include <cmath>

namespace {
constexpr int kMinSide = 200;
constexpr int kMaxSide = 8192;
// A monitor's physical size outside this range (millimetres) tells the server nothing; it then ignores it.
constexpr int kMinPhysical = 10;
constexpr int kMaxPhysical = 10000;
} // namespace

TDesktopResizer::TDesktopResizer(TMsRdpClient5* client, QObject* parent)
    : QObject(parent)
    , m_client(client)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &TDesktopResizer::send);
}

TDesktopLayout TDesktopResizer::LayoutFor(QSize size, qreal devicePixelRatio, qreal dotsPerInch)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int width = std::clamp(int(std::lround(size.width() * ratio)), kMinSide, kMaxSide) & ~1;
    const int height = std::clamp(int(std::lround(size.height() * ratio)), kMinSide, kMaxSide);
    TDesktopLayout layout;
    layout.Size = QSize(width, height);
    layout.DesktopScale = std::clamp(int(std::lround(ratio * 100)), 100, 500);
    // The server knows three classes of device scale; the nearest one.
    layout.DeviceScale = ratio < 1.2 ? 100 : ratio < 1.6 ? 140 : 180;
    if (dotsPerInch > 0) {
        // Qt gives the screen's dots per inch in logical pixels.
        const QSize physical(int(std::lround(size.width() * 25.4 / dotsPerInch)),
                             int(std::lround(size.height() * 25.4 / dotsPerInch)));
        const auto valid = [](int mm) { return mm >= kMinPhysical && mm <= kMaxPhysical; };
        if (valid(physical.width()) && valid(physical.height()))
            layout.PhysicalSize = physical;
    }
    return layout;
}

void TDesktopResizer::FrameResized(QSize size, qreal devicePixelRatio, qreal dotsPerInch)
{
    if (!m_client || !m_client->Settings().DynamicResolution || size.isEmpty())
        return;
    m_pending = LayoutFor(size, devicePixelRatio, dotsPerInch);
    m_settle.start();
}

void TDesktopResizer::send()
{
    if (m_client && m_client->IsActive())
        m_client->RequestDesktopLayout(m_pending);
}
