#pragma once

#include "mainwindow/widgets/TImageListDelegate.h"

/// Draws the history list: a day's header as a bold caption over a rule, entries with their pictures.
class THistoryDelegate : public TImageListDelegate
{
    Q_OBJECT

public:
    using TImageListDelegate::TImageListDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
