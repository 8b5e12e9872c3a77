/*
 * Times how long xfreerdp takes to show a chosen pixel colour on a display of its own, and
 * optionally reads the process's peak memory from /proc. FirstFrame starts the display and the
 * client, polls one root-window pixel, then tears both down. StatusKiB parses a status field, and
 * Median takes the middle value of a sorted copy.
 */
#include "TXfreerdpProbe.h"

#include "../tests/session/TTestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>

TXfreerdpProbe::Result TXfreerdpProbe::FirstFrame(int port, const QString& home, const QStringList& arguments,
                                                  const std::function<bool(QRgb)>& shown, bool peakMemory)
{
    Result result;
    QProcess xvfb;
    const QString name = TTestServer::startDisplay(xvfb, QStringLiteral("1280x1024x24"));
    // If the display cannot be opened, the returned Result keeps FirstFrame and PeakKiB at -1.
    Display* display = XOpenDisplay(name.toLatin1().constData());
    if (!display) {
        std::fprintf(stderr, "cannot open the display of xfreerdp\n");
        return result;
    }
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name);
    env.insert(QStringLiteral("HOME"), home);
    client.setProcessEnvironment(env);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    // The timer starts before the process is launched, so the figure includes xfreerdp's own
    // start-up.
    timer.start();
    client.start(QStringLiteral("xfreerdp"), QStringList{QStringLiteral("/v:127.0.0.1:%1").arg(port)} + arguments);
    const Window root = DefaultRootWindow(display);
    // Polls roughly every 2 ms and gives up after 20 s, leaving FirstFrame at -1.
    while (result.FirstFrame < 0 && timer.elapsed() < 20000) {
        XImage* image = XGetImage(display, root, 512, 384, 1, 1, AllPlanes, ZPixmap);
        // The mask keeps the low 24 bits, the RGB part of the pixel, before `shown` compares it.
        if (image && shown(QRgb(XGetPixel(image, 0, 0) & 0xFFFFFF)))
            result.FirstFrame = double(timer.nsecsElapsed()) / 1e6;
        if (image)
            XDestroyImage(image);
        QThread::msleep(2);
    }
    if (result.FirstFrame < 0)
        std::fprintf(stderr, "xfreerdp never showed the server's desktop; state %d\n", int(client.state()));
    if (peakMemory) {
        // Waits a second after the first frame, or after the timeout, before reading VmHWM, the
        // process's high-water resident size.
        QThread::msleep(1000);
        result.PeakKiB = StatusKiB(QString::number(client.processId()), "VmHWM:");
    }
    client.kill();
    client.waitForFinished();
    XCloseDisplay(display);
    xvfb.kill();
    xvfb.waitForFinished();
    return result;
}

qint64 TXfreerdpProbe::StatusKiB(const QString& pid, const char* field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

double TXfreerdpProbe::Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // `values` must not be empty. With an even count the upper middle is taken: four values give
    // index 2.
    return values[values.size() / 2];
}
