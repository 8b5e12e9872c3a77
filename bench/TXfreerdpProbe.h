#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

/// What the session benchmarks compare against: xfreerdp on a display of its own, and the small measures they share.
namespace TXfreerdpProbe {
struct Result
{
    /// Milliseconds from starting xfreerdp until its desktop showed; -1 when it never did.
    double FirstFrame = -1;
    /// Peak memory of the xfreerdp process a second after the first frame; -1 when not asked for.
    qint64 PeakKiB = -1;
};

/// Starts xfreerdp on the server at 127.0.0.1:`port` with `arguments` after the address, and polls one pixel of its
/// display until `shown` accepts it.
Result FirstFrame(int port, const QString& home, const QStringList& arguments, const std::function<bool(QRgb)>& shown,
                  bool peakMemory);
/// A field of /proc/PID/status in KiB ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
qint64 StatusKiB(const QString& pid, const char* field);
double Median(std::vector<double> values);
} // namespace TXfreerdpProbe
