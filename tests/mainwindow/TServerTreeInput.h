#pragma once

#include "TViewInput.h"
#include "TWindowFixture.h"
#include "mainwindow/servers/TServerTreeView.h"

#include <QMenu>

/// Mouse input into the window's server tree.
namespace TServerTreeInput {
/// Opens the tree's popup menu with the right mouse button on a node (on empty space for an empty path); none
/// when the menu does not show.
inline QMenu* PopupOn(TWindowFixture& f, const QString& path)
{
    TViewInput::RightClick(f.Window().ServerTree(), path.isEmpty() ? QModelIndex() : f.Node(path));
    auto* popup = f.Window().findChild<QMenu*>("pomServer");
    if (!QTest::qWaitFor([popup] { return popup->isVisible(); }))
        return nullptr;
    return popup;
}
} // namespace TServerTreeInput
