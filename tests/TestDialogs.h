#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

/// Modal dialogs as a person meets them: answered once they are on screen.
namespace TestDialogs {
/// Answers the next modal dialog once it is on screen; gives up after five seconds.
inline void WhenDialogShows(std::function<void(QWidget&)> answer)
{
    auto* timer = new QTimer(qApp);
    const QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool shown = modal && modal->isVisible();
        if (!shown && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (shown)
            answer(*modal);
    });
    timer->start(10);
}

/// A dialog's control by its object name; the test stops when there is none.
template <typename T> T& Child(QWidget& dialog, const char* name)
{
    auto* widget = dialog.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return *widget;
}
} // namespace TestDialogs
