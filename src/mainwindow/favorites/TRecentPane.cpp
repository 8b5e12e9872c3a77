/*
 * Keeps the ribbon's recent pane in step with the core history. Edits and connections are recorded
 * in the history; its recent edits are copied to the ribbon as name/path pairs. A click on an
 * entry becomes the loaded connection with that file name. Without a history object, every method
 * does nothing.
 */
#include "mainwindow/favorites/TRecentPane.h"

#include "core/TAppCore.h"
#include "mainwindow/widgets/TRibbon.h"

TRecentPane::TRecentPane(const TGuiServices& services, TRibbon& ribbon, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_ribbon(ribbon)
{
    connect(&ribbon, &TRibbon::recentChosen, this, &TRecentPane::bamMainExtraPaneItemClick);
}

void TRecentPane::PutRecentEdit(const TQVRDElement& element)
{
    if (!m_services.Core.History)
        return;
    m_services.Core.History->PutRecentEdit(element);
    ShowEntries();
}

void TRecentPane::AddRecentConnection(const TQVRDElement& element)
{
    // The pane is rebuilt only when AddRecentFile reports a change, so a connection already listed
    // leaves it untouched.
    if (m_services.Core.History && m_services.Core.History->AddRecentFile(element.RdpFile().FileName))
        RebuildRecentPane();
}

void TRecentPane::RebuildRecentPane()
{
    if (!m_services.Core.History)
        return;
    // The recent edits are refilled from the recent files first, so the pane shows connections
    // rather than the last edits.
    m_services.Core.History->FillRecentEditsFromRecentFiles();
    ShowEntries();
}

void TRecentPane::ShowEntries()
{
    if (!m_services.Core.History)
        return;
    QList<QPair<QString, QString>> entries;
    for (const TNamedPath& entry : m_services.Core.History->RecentEdits())
        entries.append({entry.Name, entry.Path});
    m_ribbon.SetRecentEntries(entries);
}

void TRecentPane::bamMainExtraPaneItemClick(const QString& path)
{
    // Without a loaded list, a click emits nothing.
    if (m_services.Core.List)
        Q_EMIT chosen(m_services.Core.List->FindByFileName(path));
}
