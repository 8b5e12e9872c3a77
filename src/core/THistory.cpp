/*
 * Maps between the records kept in TQVSettings and the elements of the connection list.
 * ApplyStoredDays copies stored days onto elements, and the recent-file helpers copy or extend the
 * lists. RunLists rebuilds every record list from what is loaded, and PrepareSave writes that
 * result back. The list and the settings are both held by reference, so both must outlive this
 * object.
 */
#include "THistory.h"

#include "TQVRDElementList.h"
#include "support/TPath.h"

#include <QHash>

#include <algorithm>

THistory::THistory(TQVRDElementList& list, TQVSettings& settings)
    : m_list(list)
    , m_settings(settings)
{}

void THistory::ApplyStoredDays(const QList<TQVRDElement*>& elements)
{
    if (elements.isEmpty())
        return;
    // When a path occurs more than once in the stored history, the first entry wins and later ones
    // are skipped.
    QHash<QString, QDate> days;
    for (const TDatedPath& entry : std::as_const(m_settings.History)) {
        if (!days.contains(entry.Path))
            days.insert(entry.Path, entry.Day);
    }
    for (TQVRDElement* e : elements) {
        const auto day = days.constFind(e->RdpFile().FileName);
        // The lookup compares file names exactly. A stored invalid day clears LastUsed, and a
        // valid one becomes midnight of that day.
        if (day != days.cend())
            e->LastUsed = day->isValid() ? QDateTime(*day, QTime(0, 0)) : QDateTime();
    }
}

void THistory::LinkRecentFiles()
{
    // Replaces the list's recent files wholesale with the stored ones.
    m_list.RecentFiles = m_settings.RecentFiles;
}

bool THistory::AddRecentFile(const QString& path)
{
    // An entry that is already present, in any letter case, is neither added again nor moved to
    // the top.
    if (m_list.RecentFiles.contains(path, Qt::CaseInsensitive))
        return false;
    m_list.RecentFiles.prepend(path);
    return true;
}

void THistory::FillRecentEditsFromRecentFiles()
{
    // Overwrites the stored recent edits with one entry per recent connection, in the same order.
    QList<TNamedPath> entries;
    for (const QString& path : std::as_const(m_list.RecentFiles))
        entries.append({TPath::fileName(path), path});
    m_settings.LastEditFiles = entries;
}

void THistory::PutRecentEdit(const TQVRDElement& element)
{
    m_settings.PutRecentEdit({element.Name(), element.RdpFile().FileName});
}

QList<TNamedPath> THistory::loadedOnly(const QList<TNamedPath>& entries) const
{
    QList<TNamedPath> kept;
    for (const TNamedPath& entry : entries) {
        // An entry is kept only when its path matches a loaded element's file name exactly.
        if (m_list.FindByFileName(entry.Path))
            kept.append(entry);
    }
    return kept;
}

void THistory::PrepareSave(QList<TNamedPath> favorites)
{
    // All lists are built first and then moved into the settings one by one.
    TRunLists lists = RunLists(favorites);
    m_settings.Favorites = std::move(lists.Favorites);
    m_settings.LastEditFiles = std::move(lists.LastEditFiles);
    m_settings.RecentFiles = std::move(lists.RecentFiles);
    m_settings.History = std::move(lists.History);
}

TRunLists THistory::RunLists(const QList<TNamedPath>& favorites) const
{
    TRunLists lists;
    for (const TNamedPath& entry : favorites) {
        // Favorites whose file is not loaded are dropped, and each kept favorite takes the
        // element's current name rather than the stored one.
        if (const TQVRDElement* e = m_list.FindByFileName(entry.Path))
            lists.Favorites.append({e->Name(), entry.Path});
    }
    lists.LastEditFiles = loadedOnly(m_settings.LastEditFiles);
    lists.RecentFiles = m_list.RecentFiles;
    // Oldest day first; connections of one day keep their list order, as a stable sort of the list would.
    QList<const TQVRDElement*> used;
    // Only elements with a valid LastUsed enter the history, and only their date is stored, so the
    // time of day is lost.
    for (int i = 0; i < m_list.Count(); ++i) {
        if (m_list.At(i)->LastUsed.isValid())
            used.append(m_list.At(i));
    }
    // Dates alone are compared, so connections used at 09:00 and 17:00 on the same day keep their
    // list order.
    std::stable_sort(used.begin(), used.end(), [](const TQVRDElement* a, const TQVRDElement* b) {
        return a->LastUsed.date() < b->LastUsed.date();
    });
    for (const TQVRDElement* e : std::as_const(used))
        lists.History.append({e->RdpFile().FileName, e->LastUsed.date()});
    return lists;
}
