/*
 * Paints the history list's rows: entries go through the image-list delegate, and a day's header
 * row becomes a bold caption in the link colour with a rule drawn after it in the mid colour.
 */
#include "mainwindow/favorites/THistoryDelegate.h"

#include "core/THistoryModel.h"

#include <QPainter>

void THistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.data(THistoryModel::HeaderRole).toBool()) {
        TImageListDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    const QPalette& palette = option.palette;
    painter->setPen(palette.color(QPalette::Link));
    const QRect text = option.rect.adjusted(4, 0, -4, 0);
    const QString caption = index.data().toString();
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, caption);
    // The rule starts 8 pixels past the caption. With the text area's left at 4 and a 60-pixel
    // caption, it runs from 72 to the right edge, and it is skipped when no room is left.
    const int captionWidth = QFontMetrics(font).horizontalAdvance(caption) + 8;
    const int y = option.rect.center().y();
    painter->setPen(palette.color(QPalette::Mid));
    if (text.left() + captionWidth < text.right())
        painter->drawLine(text.left() + captionWidth, y, text.right(), y);
    painter->restore();
}
