#pragma once

#include "persist/TQVSettings.h"

#include <QList>

class TQVRDElement;
class TQVRDElementList;

/// Maps the stored favorites, history and recent lists onto the connections of the run, and back before
/// they are saved. The records live in `TQVSettings`; the elements in the connection list.
class THistory
{
public:
    THistory(TQVRDElementList& list, TQVSettings& settings);

    /// Gives each of the elements its stored last-used day. Only elements new to the run take it: an element
    /// already known keeps what the run did to it (a connection made, an entry removed from the history).
    void ApplyStoredDays(const QList<TQVRDElement*>& elements);
    /// The recent connections as stored (after the window's settings were loaded).
    void LinkRecentFiles();
    /// Puts the connection at the top of the recent edits.
    void PutRecentEdit(const TQVRDElement& element);
    /// The same for many connections in one go, the last of them ending on top.
    void PutRecentEdits(const QList<TNamedPath>& entries) { m_settings.PutRecentEdits(entries); }
    /// Puts a path at the top of the recent connections unless they hold it already (without regard to case);
    /// whether it was put there.
    bool AddRecentFile(const QString& path);
    /// The recent edits become the recent connections, each named by its file name with extension.
    void FillRecentEditsFromRecentFiles();
    /// The recent edits, most recent first.
    const QList<TNamedPath>& RecentEdits() const { return m_settings.LastEditFiles; }
    /// Brings the records up to date with the run: the favorites (in list order) and recent edits of
    /// connections that are loaded, each favorite under its connection's name, the last-used days, the recent
    /// connections.
    void PrepareSave(QList<TNamedPath> favorites);
    /// The records `PrepareSave` would make, leaving the records and the list as they are (a save while the
    /// program runs must not forget what belongs to connections that are away for the moment).
    TRunLists RunLists(const QList<TNamedPath>& favorites) const;

private:
    QList<TNamedPath> loadedOnly(const QList<TNamedPath>& entries) const;

    TQVRDElementList& m_list;
    TQVSettings& m_settings;
};
