/*
 * Holds the option defaults and moves the options between a TOptions object and the INI file.
 * kOptionRows pairs each key of the OPTIONS section with a member pointer, and LoadOptions and
 * SaveOptions walk it with std::visit, choosing the bool, integer or string reader and writer by
 * the member's type. The server tasks have their own section, and the task grid's column widths
 * are stored under MAIN. Static helpers choose the default shared folder and convert the
 * connection root folder between its stored setting and an absolute path.
 */
#include "TOptions.h"

#include "TIniFile.h"
#include "support/TPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <variant>

namespace {
const QString kMain = QStringLiteral("MAIN");

struct OptionRow
{
    const char* key;
    // The alternative held decides whether the key is read and written as a bool, an integer or a
    // string.
    std::variant<bool TOptions::*, int TOptions::*, QString TOptions::*> field;
};

// The order in which the keys are written.
const OptionRow kOptionRows[] = {
    {"ConfirmDisconnect", &TOptions::ConfirmDisconnect},
    {"HideStatusbar", &TOptions::HideStatusbar},
    {"AutoUpdateCheck", &TOptions::AutoUpdateCheck},
    {"FoldertextWithCount", &TOptions::FoldertextWithCount},
    {"MinimizeToTray", &TOptions::MinimizeToTray},
    {"AutoselectServer", &TOptions::AutoselectServer},
    {"AllowMSTSC", &TOptions::AllowMSTSC},
    {"ShowLogEventsAsBallonHints", &TOptions::ShowLogEventsAsBallonHints},
    {"MRUCount", &TOptions::MRUCount},
    {"CloseServerEditAfterSave", &TOptions::CloseServerEditAfterSave},
    {"ConnectionRootFolder", &TOptions::ConnectionRootFolder},
    {"ServerListCaption", &TOptions::ServerListCaption},
    {"MRUCaption", &TOptions::MRUCaption},
    {"HistoryCaption", &TOptions::HistoryCaption},
    {"FavCaption", &TOptions::FavCaption},
    {"PanelCaption", &TOptions::PanelCaption},
    {"AutoFilter", &TOptions::AutoFilter},
    {"AutoFilterFolder", &TOptions::AutoFilterFolder},
    {"Foldername", &TOptions::Foldername},
    {"SharedFolder", &TOptions::SharedFolder},
    {"ReleaseKey", &TOptions::ReleaseKey},
};

// Merges the lambdas into one visitor, so std::visit calls the lambda whose parameter matches the
// member pointer's type; the deduction guide below lets it be built from lambdas directly.
template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

QList<TServerTask> TOptions::DefaultServerTasks()
{
    return {
        {QStringLiteral("Ping"), QStringLiteral("x-terminal-emulator -e ping -c 4 %IP%")},
        {QStringLiteral("Ping Continuously (ping -t)"), QStringLiteral("x-terminal-emulator -e ping %IP%")},
        {QStringLiteral("Trace Route"), QStringLiteral("x-terminal-emulator -e traceroute %IP%")},
        {QStringLiteral("Pathping"), QStringLiteral("x-terminal-emulator -e mtr %IP%")},
        // Whether the server takes remote desktop connections at all.
        {QStringLiteral("Terminal Session Info"), QStringLiteral("x-terminal-emulator -e nc -vz %IP% 3389")},
    };
}

QString TOptions::DefaultSharedFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
    // Without a configured one, the location falls back to a name below the home folder, or to the home itself.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || SharesHome(folder))
        return {};
    return TPath::withoutTrailingDelimiter(folder);
}

bool TOptions::SharesHome(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // Both paths end in a delimiter, so "/home/al/" is not taken as a prefix of "/home/alice/".
    const QString home = TPath::withTrailingDelimiter(QDir(QDir::homePath()).canonicalPath());
    const QString real = QDir(folder).canonicalPath();
    // A folder that does not exist has no canonical path, so its cleaned path is compared instead.
    const QString shared = TPath::withTrailingDelimiter(real.isEmpty() ? QDir::cleanPath(folder) : real);
    // True when the shared folder is the home folder or above it: with home "/home/ann/", "/home"
    // gives "/home/" and true, while "/home/ann/Public" gives false.
    return home.startsWith(shared);
}

void TOptions::LoadOptions(const TIniFile& ini)
{
    ServerTasks.clear();
    for (const auto& [name, command] : ini.ReadSectionValues(ServerTasksSection))
        ServerTasks.append({name, command});
    // A missing or empty task section gives the default tasks, so an empty task list is not kept
    // across a reload.
    if (ServerTasks.isEmpty())
        ServerTasks = DefaultServerTasks();

    // A fresh TOptions supplies each key's fallback, so a missing key takes the declared default
    // rather than the current value.
    const TOptions defaults;
    ServerTaskStringGridColWidth1 =
        ini.ReadInteger(kMain, QStringLiteral("ServerTaskStringGridColWidth1"), defaults.ServerTaskStringGridColWidth1);
    ServerTaskStringGridColWidth2 =
        ini.ReadInteger(kMain, QStringLiteral("ServerTaskStringGridColWidth2"), defaults.ServerTaskStringGridColWidth2);

    for (const OptionRow& row : kOptionRows) {
        const QString key = QLatin1String(row.key);
        std::visit(Overloaded{
                       [&](bool TOptions::*f) { this->*f = ini.ReadBool(Section, key, defaults.*f); },
                       [&](int TOptions::*f) { this->*f = ini.ReadInteger(Section, key, defaults.*f); },
                       [&](QString TOptions::*f) { this->*f = ini.ReadString(Section, key, defaults.*f); },
                   },
                   row.field);
    }
}

TStatus TOptions::SaveOptions(TIniFile& ini) const
{
    // All keys and sections are collected and reach the file in the single write done by
    // EndUpdate; the results of the individual writes are discarded.
    ini.BeginUpdate();
    for (const OptionRow& row : kOptionRows) {
        const QString key = QLatin1String(row.key);
        std::visit(Overloaded{
                       [&](bool TOptions::*f) { (void)ini.WriteBool(Section, key, this->*f); },
                       [&](int TOptions::*f) { (void)ini.WriteInteger(Section, key, this->*f); },
                       [&](QString TOptions::*f) { (void)ini.WriteString(Section, key, this->*f); },
                   },
                   row.field);
    }
    QList<QPair<QString, QString>> tasks;
    for (const TServerTask& task : ServerTasks) {
        // Tasks without a name are not stored.
        if (!task.Name.isEmpty())
            tasks.append({task.Name, task.Command});
    }
    (void)ini.WriteSection(ServerTasksSection, tasks);
    (void)ini.WriteInteger(kMain, QStringLiteral("ServerTaskStringGridColWidth1"), ServerTaskStringGridColWidth1);
    (void)ini.WriteInteger(kMain, QStringLiteral("ServerTaskStringGridColWidth2"), ServerTaskStringGridColWidth2);
    return ini.EndUpdate();
}

namespace {
/// Where the file system holding the path (or its nearest existing folder) is mounted.
QString mountPoint(const QString& path)
{
    QFileInfo folder(QDir::cleanPath(path));
    // Walks up to the nearest existing folder, stopping at the root, because a path that does not
    // exist yet has no file system to ask about.
    while (!folder.exists() && !folder.isRoot())
        folder.setFile(folder.absolutePath());
    return QStorageInfo(folder.absoluteFilePath()).rootPath();
}
} // namespace

QString TOptions::RootFolderSetting(const QString& chosen, const QString& startDir)
{
    return RootFolderSetting(chosen, startDir, mountPoint(chosen) == mountPoint(startDir));
}

QString TOptions::RootFolderSetting(const QString& chosen, const QString& startDir, bool sameFileSystem)
{
    const QString folder = TPath::withoutTrailingDelimiter(QDir::cleanPath(chosen));
    if (!sameFileSystem)
        return folder;
    // The start directory itself gives ".".
    return QDir(startDir).relativeFilePath(folder);
}

QString TOptions::ResolveConnectionRootFolder(const QString& startDir) const
{
    return ResolveConnectionRootFolder(ConnectionRootFolder, startDir);
}

QString TOptions::ResolveConnectionRootFolder(const QString& setting, const QString& startDir)
{
    QString value = setting;
    value.replace(u'\\', u'/');
    const QString base = TPath::withoutTrailingDelimiter(startDir);
    QString resolved;
    // The backslash test looks at the original setting because after the replacement
    // "\Connections" and "/Connections" look alike: with start directory "/opt/app/" the first
    // gives "/opt/app/Connections", the second stays "/Connections".
    if (setting.startsWith(u'\\'))
        resolved = base + value;
    else if (value.startsWith(u'/'))
        resolved = value;
    else if (value.isEmpty())
        resolved = base;
    else
        resolved = base + u'/' + value;
    // A relative value such as "../x" is cleaned here, giving "/opt/x" for start directory
    // "/opt/app".
    return TPath::withoutTrailingDelimiter(QDir::cleanPath(resolved));
}
