/*
 * Lets item views take their pictures from the shared image list. The model supplies a number
 * under one custom role for the normal state and another for the selected state, and the delegate
 * turns that number into the item's icon.
 */
#include "mainwindow/widgets/TImageListDelegate.h"

#include "mainwindow/widgets/TImageList.h"
#include "support/TItemRoles.h"

TImageListDelegate::TImageListDelegate(const TImageList& images, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_images(images)
{}

void TImageListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state & QStyle::State_Selected;
    const QVariant picture = index.data(selected ? TItemRoles::SelectedImageIndex : TItemRoles::ImageIndex);
    // When the role holds no number, the decoration the base class set up from the model stays as
    // it is.
    if (!picture.isValid())
        return;
    option->icon = m_images.Icon(picture.toInt());
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(16, 16);
}
