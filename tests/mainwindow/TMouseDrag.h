#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

/// Drags with the mouse as a hand does: presses the left button at `from`, moves along the row past the drag
/// distance, on to `to`, and releases there, all on `viewport`. True when Qt ran a drag on the way.
///
/// The offscreen platform ends every drag the moment it starts; a test that drags runs on "minimal", whose
/// in-process drag follows these events (set QT_QPA_PLATFORM in the test's initMain()).
inline bool DragWithMouse(QWidget* viewport, QPoint from, QPoint to)
{
    const int distance = QApplication::startDragDistance();
    const QPoint start = (to - from).manhattanLength() > distance ? from + QPoint(distance + 1, 0) : to;
    bool moving = false;
    bool dragging = false;
    bool released = false;
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // A drag runs its own event loop until the button comes up, and only the mouse events sent while that
    // loop runs reach it: the rest of the gesture waits in a timer. Without a drag it runs after the moves.
    QTimer::singleShot(0, viewport, [&] {
        dragging = moving;
        QTest::mouseMove(viewport, start);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        released = true;
    });
    QTest::mouseMove(viewport, from); // a held button over a selected node gets the view ready to drag
    moving = true;
    QTest::mouseMove(viewport, start); // far enough, this starts the drag and returns when it has ended
    moving = false;
    const bool ended = QTest::qWaitFor([&] { return released; });
    // The drag hands the release back to the view once it has ended.
    QCoreApplication::sendPostedEvents(viewport, QEvent::MouseButtonRelease);
    return ended && dragging;
}
