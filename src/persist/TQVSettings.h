#pragma once

#include "support/TResult.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class TDateFormat;
class TIniFile;
class TLogEventTable;
class TOptions;

/// The main window's layout as the settings file keeps it.
struct TMainLayout
{
    // Applied only when stored; otherwise the window keeps its built-in geometry.
    std::optional<int> Height;
    std::optional<int> Top;
    std::optional<int> Width;
    std::optional<int> Left;
    bool ShowConnectionSettings = false;
    QString ColorSchemeName = QStringLiteral("Blue");
    bool ShowTabGroups = false;
    bool ShowTabHeaders = true;
    bool FavExpanded = true;
    int FavHeight = 100;
    bool ServerExpanded = true;
    friend bool operator==(const TMainLayout&, const TMainLayout&) = default;
};

/// A caption and a connection file, as the favorites and the recent list keep them.
struct TNamedPath
{
    QString Name;
    QString Path;
    friend bool operator==(const TNamedPath&, const TNamedPath&) = default;
};

/// A connection file and the day it was last used, as the history keeps them.
struct TDatedPath
{
    QString Path;
    QDate Day;
    friend bool operator==(const TDatedPath&, const TDatedPath&) = default;
};

/// The favorites, recent lists and last-used days as a save writes them.
struct TRunLists
{
    QList<TNamedPath> Favorites;
    QList<TNamedPath> LastEditFiles;
    /// Most recent first.
    QStringList RecentFiles;
    /// Oldest first.
    QList<TDatedPath> History;
};

struct TExportSettings
{
    bool Captions = true;
    QString Separator = QStringLiteral(";");
    QString Filename = QStringLiteral("VelmoraManagerExport.csv");
    /// Field index -> selected.
    QMap<int, bool> Fields;
    friend bool operator==(const TExportSettings&, const TExportSettings&) = default;
};

/// What only the window knows: its geometry and the overview's column widths.
class IWindowSettings
{
public:
    virtual ~IWindowSettings() = default;
    virtual TMainLayout MainLayout() const = 0;
    virtual void ApplyMainLayout(const TMainLayout& layout) = 0;
    virtual QList<int> OverviewColumnWidths() const = 0;
    /// Column index -> width, only for the stored widths that are valid (-2 or more).
    virtual void ApplyOverviewColumnWidths(const QMap<int, int>& widths) = 0;
};

/// Reads and writes every section of the settings file, in the documented order, as plain records; which
/// connections they name is the business of the layer above.
///
/// Only a section read in this run is written back: a run that ends before it read the window's sections
/// (closed before its first activation) leaves them as they are on disk.
class TQVSettings
{
public:
    TQVSettings(TIniFile& store, TOptions& options, TLogEventTable& logEvents, const TDateFormat& dates);

    QList<TNamedPath> Favorites;
    QList<TNamedPath> LastEditFiles;
    /// LAST USED, most recent first.
    QStringList RecentFiles;
    QList<TDatedPath> History;
    TExportSettings Export;

    static constexpr int RecentFilesKept = 10;

    /// Puts a connection at the top of the recent edits (`LastEditFiles`), dropping its older entry.
    void PutRecentEdit(const TNamedPath& entry);
    /// `PutRecentEdit` for each entry in order, in one pass over the list.
    void PutRecentEdits(const QList<TNamedPath>& entries);
    /// The favorites as stored, in file order (start-up reads them before the scan).
    void ReadFavorites();
    /// The options and the server tasks (start-up reads them before the scan).
    void LoadOptions();
    /// The stored last-used days (start-up reads them with the scan).
    void ReadHistory();
    /// Everything the window brings back at its first activation; the window may be absent (headless use).
    void LoadSettings(IWindowSettings* window);
    /// Writes every section read in this run; stops at the first that cannot be written and says which file.
    TStatus SaveSettings(IWindowSettings* window);
    /// What `SaveSettings` writes, with `lists` in place of the members, in one write of the file (none when
    /// the file holds it already). For saves while the program runs: the lists kept here stay as they are.
    TStatus SaveRunState(const TRunLists& lists, IWindowSettings* window);
    /// The export wizard's field choices as stored.
    QMap<int, bool> ReadExportFields() const;

    TMainLayout ReadMainLayout() const;

private:
    TStatus writeSections(const TRunLists& lists, IWindowSettings* window);
    TStatus writeMainLayout(const TMainLayout& layout);
    bool loaded(const QString& section) const { return m_loaded.contains(section); }

    TIniFile& m_store;
    TOptions& m_options;
    TLogEventTable& m_logEvents;
    const TDateFormat& m_dates;
    QSet<QString> m_loaded;
};
