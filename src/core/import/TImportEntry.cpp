/*
 * Gives import entries their column captions, the default texts of a new connection and the text
 * each column shows.
 */
#include "TImportEntry.h"

#include <array>

namespace {
// Indexed by TImportEntry::Column, so the order here must match the enum; the array's size is
// ColumnCount.
const std::array<const char*, TImportEntry::ColumnCount> kCaptions{
    "Folder",
    "Connection Name",
    "Host",
    "Description",
    "User",
    "Domain",
    "RDPPort",
    "SmartSize",
    "BitmapCaching",
    "RedirectDisks",
    "RedirectPrinters",
    "RedirectPorts",
    "RedirectSmartCard",
    "ConnectToConsole",
};
} // namespace

QString TImportEntry::Caption(int column)
{
    // A column out of range, ColumnCount itself included, gives an empty caption instead of
    // reading past the array.
    return column >= 0 && column < ColumnCount ? QLatin1String(kCaptions[column]) : QString();
}

TImportEntry TImportEntry::WithRecordDefaults()
{
    // The defaults come from a default-constructed TRDPFile, so the entry follows what a new
    // connection file holds; any nonzero flag reads as "True".
    const TRDPFile defaults;
    TImportEntry entry;
    entry.Port = QString::number(defaults.Port);
    entry.SmartSize = FlagText(defaults.SmartSizing != 0);
    entry.BitmapCaching = FlagText(defaults.BitmapCachePersistEnable != 0);
    entry.RedirectDisks = FlagText(defaults.RedirectDrives != 0);
    entry.RedirectPrinters = FlagText(defaults.RedirectPrinters != 0);
    entry.RedirectPorts = FlagText(defaults.RedirectComPorts != 0);
    entry.RedirectSmartCard = FlagText(defaults.RedirectSmartCards != 0);
    entry.ConnectToConsole = FlagText(defaults.ConnectToConsole != 0);
    return entry;
}

QString TImportEntry::Text(int column) const
{
    switch (column) {
    case FolderColumn:
        // Folders {"Prod", "Web"} show as "Prod/Web"; an entry with no folders shows an empty
        // text.
        return Folders.join(u'/');
    case ConnectionNameColumn:
        return Name;
    case HostColumn:
        return Host;
    case DescriptionColumn:
        return Description;
    case UserColumn:
        return User;
    case DomainColumn:
        return Domain;
    case RdpPortColumn:
        return Port;
    case SmartSizeColumn:
        return SmartSize;
    case BitmapCachingColumn:
        return BitmapCaching;
    case RedirectDisksColumn:
        return RedirectDisks;
    case RedirectPrintersColumn:
        return RedirectPrinters;
    case RedirectPortsColumn:
        return RedirectPorts;
    case RedirectSmartCardColumn:
        return RedirectSmartCard;
    case ConnectToConsoleColumn:
        return ConnectToConsole;
    default:
        return QString();
    }
}
