/*
 * Reads and writes the program's settings sections: window layout, favorites, options, overview
 * column widths, history, recent and recently edited files, export settings and log events. Each
 * read records its section in m_loaded, and writeSections writes a section only when loaded()
 * holds for it. The MAIN and EXPORT keys come from key tables that readRows and writeRows walk by
 * field type. Lists of named paths get case-insensitively unique keys on write, and readNamedPaths
 * takes the added suffix off again.
 */
#include "TQVSettings.h"

#include "TIniFile.h"
#include "TLogEventTable.h"
#include "TOptions.h"
#include "support/TDateFormat.h"
#include "support/TPath.h"

#include <QRegularExpression>

#include <algorithm>
#include <variant>

namespace {
const QString kMain = QStringLiteral("MAIN");
const QString kFavorites = QStringLiteral("FAVORITES");
const QString kOptions = QStringLiteral("OPTIONS");
const QString kOverview = QStringLiteral("OVERVIEW");
const QString kHistory = QStringLiteral("History");
const QString kLastUsed = QStringLiteral("LAST USED");
const QString kLastEdit = QStringLiteral("LAST EDIT RDP FILES");
const QString kExport = QStringLiteral("EXPORT");
const QString kExportFields = QStringLiteral("ExportFields");
const QString kLogEvents = QStringLiteral("LOG EVENTS");

// An optional integer is a key that may be absent; it is read only when present and written only
// when set.
template <typename Record>
using TField = std::variant<std::optional<int> Record::*, bool Record::*, int Record::*, QString Record::*>;

template <typename Record> struct TKeyRow
{
    const char* key;
    TField<Record> field;
};

// The keys of MAIN and EXPORT in the order they are written; the geometry keys only when the window has them.
const TKeyRow<TMainLayout> kMainKeys[] = {
    {"HEIGHT", &TMainLayout::Height},
    {"TOP", &TMainLayout::Top},
    {"Width", &TMainLayout::Width},
    {"LEFT", &TMainLayout::Left},
    {"ShowConnectionSettings", &TMainLayout::ShowConnectionSettings},
    {"ColorSchemeName", &TMainLayout::ColorSchemeName},
    {"ShowTabGroups", &TMainLayout::ShowTabGroups},
    {"ShowTabHeaders", &TMainLayout::ShowTabHeaders},
    {"FavExpanded", &TMainLayout::FavExpanded},
    {"FavHeight", &TMainLayout::FavHeight},
    {"ServerExpanded", &TMainLayout::ServerExpanded},
};
const TKeyRow<TExportSettings> kExportKeys[] = {
    {"Captions", &TExportSettings::Captions},
    {"Separator", &TExportSettings::Separator},
    {"Filename", &TExportSettings::Filename},
};

template <typename... Ts> struct TOverloaded : Ts...
{
    using Ts::operator()...;
};
template <typename... Ts> TOverloaded(Ts...) -> TOverloaded<Ts...>;

// Starts from a default-constructed record, so each missing key keeps the record's own default.
template <typename Record, size_t N>
Record readRows(const TIniFile& store, const QString& section, const TKeyRow<Record> (&rows)[N])
{
    Record record;
    for (const TKeyRow<Record>& row : rows) {
        const QString key = QLatin1String(row.key);
        std::visit(TOverloaded{
                       [&](std::optional<int> Record::*f) {
                           // A missing key leaves the field empty instead of holding a made-up
                           // number.
                           if (store.ValueExists(section, key))
                               record.*f = store.ReadInteger(section, key, 0);
                       },
                       [&](bool Record::*f) { record.*f = store.ReadBool(section, key, record.*f); },
                       [&](int Record::*f) { record.*f = store.ReadInteger(section, key, record.*f); },
                       [&](QString Record::*f) { record.*f = store.ReadString(section, key, record.*f); },
                   },
                   row.field);
    }
    return record;
}

template <typename Record, size_t N>
TStatus writeRows(TIniFile& store, const QString& section, const TKeyRow<Record> (&rows)[N], const Record& record)
{
    // The whole section is collected and the status comes from EndUpdate.
    store.BeginUpdate();
    for (const TKeyRow<Record>& row : rows) {
        const QString key = QLatin1String(row.key);
        std::visit(TOverloaded{
                       [&](std::optional<int> Record::*f) {
                           if (record.*f)
                               (void)store.WriteInteger(section, key, *(record.*f));
                       },
                       [&](bool Record::*f) { (void)store.WriteBool(section, key, record.*f); },
                       [&](int Record::*f) { (void)store.WriteInteger(section, key, record.*f); },
                       [&](QString Record::*f) { (void)store.WriteString(section, key, record.*f); },
                   },
                   row.field);
    }
    return store.EndUpdate();
}

// Two entries may carry one connection name (connections of one name in different folders). Keys match without
// regard to case, so a later entry whose name is taken gets " [n]" added; reading takes it off again.
const QRegularExpression kDuplicateSuffix(QStringLiteral("^(.*) \\[(\\d+)\\]$"));

// Entries "web", "Web" and "web" get the keys "web", "Web [2]" and "web [3]": each candidate is
// tested case-folded against the keys already used.
QList<QPair<QString, QString>> withUniqueKeys(const QList<TNamedPath>& entries)
{
    QList<QPair<QString, QString>> values;
    QSet<QString> used;
    for (const TNamedPath& entry : entries) {
        QString key = entry.Name;
        for (int n = 2; used.contains(key.toCaseFolded()); ++n)
            key = entry.Name + QStringLiteral(" [%1]").arg(n);
        used.insert(key.toCaseFolded());
        values.append({key, entry.Path});
    }
    return values;
}

QList<TNamedPath> readNamedPaths(const TIniFile& store, const QString& section)
{
    QList<TNamedPath> entries;
    QSet<QString> seen;
    for (const auto& [key, path] : store.ReadSectionValues(section)) {
        QString name = key;
        // A connection may really be called "web [2]": its key is its own name, not a marked duplicate.
        const bool ownName = key == TPath::connectionName(path) || key == TPath::fileName(path);
        // The suffix is taken off only when the part before it was already a key earlier in the
        // section, so "web" then "Web [2]" read back as "web" and "Web".
        if (const QRegularExpressionMatch m = kDuplicateSuffix.match(key);
            !ownName && m.hasMatch() && seen.contains(m.captured(1).toCaseFolded()))
            name = m.captured(1);
        // The raw key is remembered, not the stripped name, matching the keys withUniqueKeys
        // produced.
        seen.insert(key.toCaseFolded());
        entries.append({name, path});
    }
    return entries;
}
} // namespace

// Only references are kept, so the store, options, log table and date format must outlive this
// object.
TQVSettings::TQVSettings(TIniFile& store, TOptions& options, TLogEventTable& logEvents, const TDateFormat& dates)
    : m_store(store)
    , m_options(options)
    , m_logEvents(logEvents)
    , m_dates(dates)
{}

void TQVSettings::ReadFavorites()
{
    Favorites = readNamedPaths(m_store, kFavorites);
    m_loaded.insert(kFavorites);
}

void TQVSettings::LoadOptions()
{
    m_options.LoadOptions(m_store);
    m_loaded.insert(kOptions);
}

void TQVSettings::ReadHistory()
{
    History.clear();
    // History keys are paths and values are short dates in the configured date format.
    for (const auto& [path, value] : m_store.ReadSectionValues(kHistory))
        History.append({path, m_dates.parseShortDate(value)});
    m_loaded.insert(kHistory);
}

TMainLayout TQVSettings::ReadMainLayout() const
{
    return readRows(m_store, kMain, kMainKeys);
}

void TQVSettings::LoadSettings(IWindowSettings* window)
{
    // Without a window MAIN and OVERVIEW are neither applied nor marked as loaded, so a later save
    // leaves them as the file holds them.
    if (window) {
        window->ApplyMainLayout(ReadMainLayout());
        m_loaded.insert(kMain);
    }
    LoadOptions();

    if (window) {
        QMap<int, int> widths;
        // The number of keys in the section gives the column count, and keys "0" to count-1 are
        // read; a missing or non-numeric value, or one below -2, leaves that column out of the
        // map.
        const int count = int(m_store.ReadSection(kOverview).size());
        for (int column = 0; column < count; ++column) {
            const auto width = TIniFile::ParseInteger(m_store.ReadString(kOverview, QString::number(column), {}));
            if (width && *width >= -2)
                widths.insert(column, *width);
        }
        window->ApplyOverviewColumnWidths(widths);
        m_loaded.insert(kOverview);
    }

    m_logEvents.Load(m_store);

    RecentFiles.clear();
    const int recentCount = int(m_store.ReadSection(kLastUsed).size());
    // Keys are read as "1" to n, where n is the number of keys in the section; empty paths are
    // skipped.
    for (int i = 1; i <= recentCount; ++i) {
        const QString path = m_store.ReadString(kLastUsed, QString::number(i), {});
        if (!path.isEmpty())
            RecentFiles.append(path);
    }

    LastEditFiles = readNamedPaths(m_store, kLastEdit);
    Export = readRows(m_store, kExport, kExportKeys);
    Export.Fields = ReadExportFields();
    // These sections count as loaded even when missing from the file, so the next save writes
    // them.
    for (const QString& section : {kLogEvents, kLastUsed, kLastEdit, kExport, kExportFields})
        m_loaded.insert(section);
}

QMap<int, bool> TQVSettings::ReadExportFields() const
{
    QMap<int, bool> fields;
    // Keys that are not integers are skipped; a value that cannot be read counts as true.
    for (const QString& key : m_store.ReadSection(kExportFields)) {
        bool ok = false;
        const int index = key.toInt(&ok);
        if (ok)
            fields.insert(index, m_store.ReadBool(kExportFields, key, true));
    }
    return fields;
}

void TQVSettings::PutRecentEdit(const TNamedPath& entry)
{
    PutRecentEdits({entry});
}

void TQVSettings::PutRecentEdits(const QList<TNamedPath>& entries)
{
    // The later of two entries for one path wins, and every older entry for a path put on top goes.
    QList<TNamedPath> result;
    QSet<QString> placed;
    // Walking the new entries backwards keeps the later entry for a path: with LastEditFiles
    // [A(p1), B(p2)] and entries [C(p2), D(p3)], the result is [D, C, A], and B goes because p2
    // was placed.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (!placed.contains(it->Path)) {
            placed.insert(it->Path);
            result.append(*it);
        }
    }
    for (const TNamedPath& old : std::as_const(LastEditFiles)) {
        if (!placed.contains(old.Path))
            result.append(old);
    }
    LastEditFiles = std::move(result);
}

TStatus TQVSettings::SaveSettings(IWindowSettings* window)
{
    // Writes the object's own lists, each section reaching the file as it is written.
    return writeSections({Favorites, LastEditFiles, RecentFiles, History}, window);
}

TStatus TQVSettings::SaveRunState(const TRunLists& lists, IWindowSettings* window)
{
    m_store.BeginUpdate();
    const TStatus written = writeSections(lists, window);
    const TStatus flushed = m_store.EndUpdate();
    // EndUpdate runs even when a section failed, so the update is always closed; the first failure
    // is returned, otherwise the flush status.
    return written ? flushed : written;
}

TStatus TQVSettings::writeSections(const TRunLists& lists, IWindowSettings* window)
{
    // Each section is written in one piece, so a settings file never holds half a section.
    if (loaded(kMain)) {
        // Without a window the layout stored in the file is read back and written again.
        if (TStatus status = writeRows(m_store, kMain, kMainKeys, window ? window->MainLayout() : ReadMainLayout());
            !status)
            return status;
    }
    if (loaded(kFavorites)) {
        if (TStatus status = m_store.WriteSection(kFavorites, withUniqueKeys(lists.Favorites)); !status)
            return status;
    }
    if (loaded(kOptions)) {
        if (TStatus status = m_options.SaveOptions(m_store); !status)
            return status;
    }

    // Column widths can come only from a window.
    if (window && loaded(kOverview)) {
        QList<QPair<QString, QString>> widths;
        const QList<int> columns = window->OverviewColumnWidths();
        for (int i = 0; i < int(columns.size()); ++i)
            widths.append({QString::number(i), QString::number(columns[i])});
        if (TStatus status = m_store.WriteSection(kOverview, widths); !status)
            return status;
    }

    if (loaded(kHistory)) {
        QList<QPair<QString, QString>> history;
        for (const TDatedPath& entry : lists.History)
            history.append({entry.Path, m_dates.formatShortDate(entry.Day)});
        if (TStatus status = m_store.WriteSection(kHistory, history); !status)
            return status;
    }

    if (loaded(kLastUsed)) {
        QList<QPair<QString, QString>> recent;
        // At most RecentFilesKept paths are kept, numbered from 1 as the reader expects.
        for (int i = 0; i < std::min<int>(RecentFilesKept, int(lists.RecentFiles.size())); ++i)
            recent.append({QString::number(i + 1), lists.RecentFiles[i]});
        if (TStatus status = m_store.WriteSection(kLastUsed, recent); !status)
            return status;
    }
    if (loaded(kLastEdit)) {
        if (TStatus status = m_store.WriteSection(kLastEdit, withUniqueKeys(lists.LastEditFiles)); !status)
            return status;
    }
    // The export settings come from this object, not from the lists passed in.
    if (loaded(kExport)) {
        if (TStatus status = writeRows(m_store, kExport, kExportKeys, Export); !status)
            return status;
    }
    if (loaded(kExportFields)) {
        QList<QPair<QString, QString>> fields;
        for (auto it = Export.Fields.cbegin(); it != Export.Fields.cend(); ++it)
            fields.append({QString::number(it.key()), it.value() ? QStringLiteral("1") : QStringLiteral("0")});
        if (TStatus status = m_store.WriteSection(kExportFields, fields); !status)
            return status;
    }
    // The log events are saved last; success when they were never loaded.
    return loaded(kLogEvents) ? m_logEvents.Save(m_store) : TStatus();
}
