/*
 * Keeps caption text in step with the core's connection events. A single changed element has its
 * tree caption and favorite caption made anew. A rebuild makes all of them anew, but only while
 * the window is visible.
 */
#include "mainwindow/servers/TTreeCaptions.h"

#include "core/TAppCore.h"
#include "mainwindow/TServerSelection.h"

#include <QWidget>

TTreeCaptions::TTreeCaptions(const TGuiServices& services, QWidget& window, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_window(window)
{
    connect(&services.Core.Events, &TConnectionEvents::elementsRebuilt, this, [this] {
        // Rebuilds that happen while the window is hidden are skipped; the captions are made once
        // it shows.
        if (m_window.isVisible())
            SetServerListCaption();
    });
    connect(&services.Core.Events, &TConnectionEvents::elementChanged, this, &TTreeCaptions::UpdateCaption);
}

void TTreeCaptions::SetServerListCaption()
{
    TAppCore& core = m_services.Core;
    if (!core.Ready() || !core.List)
        return;
    for (int i = 0; i < core.List->Count(); ++i)
        UpdateCaption(core.List->At(i));
    // The history's captions are made as its rows are shown.
    core.HistoryList.CaptionsChanged();
}

void TTreeCaptions::UpdateCaption(TQVRDElement* element)
{
    TAppCore& core = m_services.Core;
    const TOptions& options = core.Options;
    m_services.Selection.SelectServerNode(element, false, -1, -1,
                                          TServerTreeModel::MakeCaption(options.ServerListCaption, *element));
    // Favorites are touched only when the element has a row there, and they use their own caption
    // template.
    if (core.Favorites.RowOf(*element) >= 0)
        core.Favorites.SetCaption(*element, TServerTreeModel::MakeCaption(options.FavCaption, *element));
}
