#pragma once

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include "../TestDialogs.h"

#include <functional>

/// Input into the import and export wizards as a person gives it.
namespace TWizardInput {
using TestDialogs::Child;
using TestDialogs::WhenDialogShows;

/// Clicks a button; a check box or radio button where its box is drawn (its row may be wider than its text).
inline void Click(QWidget& dialog, const char* name)
{
    auto& button = Child<QAbstractButton>(dialog, name);
    QVERIFY2(button.isVisible() && button.isEnabled(), name);
    QPoint at = button.rect().center();
    const bool radio = qobject_cast<QRadioButton*>(&button) != nullptr;
    if (radio || qobject_cast<QCheckBox*>(&button)) {
        QStyleOptionButton option;
        option.initFrom(&button);
        at = button.style()
                 ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option,
                                  &button)
                 .center();
    }
    QTest::mouseClick(&button, Qt::LeftButton, {}, at);
}

/// Clicks the check box drawn in the first cell of a row.
inline void ClickCheck(QAbstractItemView& view, int row)
{
    const QModelIndex index = view.model()->index(row, 0);
    view.scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = view.visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
}

/// Opens the view's own popup with a right click on a row and clicks the item named `item`.
inline void ChooseFromPopup(QAbstractItemView& view, QMenu& popup, const char* item)
{
    QWidget* viewport = view.viewport();
    const QPoint at = view.visualRect(view.model()->index(0, 1)).center();
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &menuAt);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QAction* action = popup.findChild<QAction*>(QLatin1String(item));
    QVERIFY2(action, item);
    QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.actionGeometry(action).center());
    QTRY_VERIFY(!popup.isVisible());
}

/// Lets `work` use the wizard that `open` brings up (its entry list watched by a model tester meanwhile) and
/// returns once the wizard is closed again; a wizard that `work` leaves open is cancelled.
template <typename Wizard> void WithWizard(const std::function<void()>& open, const std::function<void(Wizard&)>& work)
{
    bool worked = false;
    WhenDialogShows([&worked, work](QWidget& modal) {
        auto* dialog = qobject_cast<Wizard*>(&modal);
        QVERIFY(dialog);
        QAbstractItemModelTester tester(&dialog->Entries());
        work(*dialog);
        worked = true;
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    QVERIFY(worked);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}
} // namespace TWizardInput
