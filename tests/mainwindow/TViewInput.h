#pragma once

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWindow>

/// Mouse input into item views as the platform delivers it.
namespace TViewInput {
/// A double click on a row, scrolled into sight first: through the window, so that Qt pairs the clicks itself.
inline void DoubleClick(QAbstractItemView& view, const QModelIndex& index)
{
    view.scrollTo(index);
    // Layouts that wait in the event loop (a tab just opened) move the view before a hand could click it.
    QCoreApplication::processEvents();
    QWidget* viewport = view.viewport();
    const QPoint at = viewport->mapTo(viewport->window(), view.visualRect(index).center());
    QWindow* window = viewport->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
}

/// A right click on a row (or on empty space for an invalid index), which asks for the view's popup.
inline void RightClick(QAbstractItemView& view, const QModelIndex& index)
{
    if (index.isValid())
        view.scrollTo(index);
    QWidget* viewport = view.viewport();
    const QPoint at = index.isValid() ? view.visualRect(index).center() : QPoint(5, viewport->height() - 5);
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &menuAt);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
}

/// Picks an item of an open popup with the arrow keys and Enter, as on a screen too small to show it whole.
inline void ChooseItem(QMenu& menu, QAction* item)
{
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    for (int steps = 0; menu.activeAction() != item && steps < menu.actions().size(); ++steps)
        QTest::keyClick(&menu, Qt::Key_Down);
    QCOMPARE(menu.activeAction(), item);
    QTest::keyClick(&menu, Qt::Key_Return);
    QTRY_VERIFY(!menu.isVisible());
}

/// Clicks an item of an open popup.
inline void ClickItem(QMenu& menu, QAction* item)
{
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
    QTRY_VERIFY(!menu.isVisible());
}

/// Clicks the item of an open popup whose caption, without its accelerator mark, is `caption`. The pointer
/// moves there first, as a hand does, so that an item with a submenu opens it.
inline void ClickItemByCaption(QMenu& menu, const QString& caption)
{
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    for (QAction* action : menu.actions()) {
        if (action->iconText() == caption) {
            const QPoint at = menu.actionGeometry(action).center();
            QTest::mouseMove(&menu, at);
            QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
            return;
        }
    }
    QFAIL(qPrintable("no menu item " + caption));
}
} // namespace TViewInput
