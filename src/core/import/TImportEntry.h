#pragma once

#include "core/TRecordChanges.h"

#include <QString>
#include <QStringList>

/// One connection of a document being imported, as the entry list shows it: the folder it goes to, its name
/// and the texts of the mapped values. The texts are converted only when the connection file is written, so
/// that the list shows what the document says and a bad port stops the import at its own row.
struct TImportEntry
{
    /// The columns of the entry list, in their order.
    enum Column {
        FolderColumn,
        ConnectionNameColumn,
        HostColumn,
        DescriptionColumn,
        UserColumn,
        DomainColumn,
        RdpPortColumn,
        SmartSizeColumn,
        BitmapCachingColumn,
        RedirectDisksColumn,
        RedirectPrintersColumn,
        RedirectPortsColumn,
        RedirectSmartCardColumn,
        ConnectToConsoleColumn,
        ColumnCount
    };

    static QString Caption(int column);
    /// "True" or "False": what the formats other than the category document give their flags.
    static QString FlagText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }
    /// An entry whose port and flags say what a new connection file holds; readers of formats that leave
    /// values out start from it.
    static TImportEntry WithRecordDefaults();
    /// The text the entry list shows in the column; the folder levels joined by "/".
    QString Text(int column) const;

    /// The folders below the connection root folder, outermost first; each one a plain name already.
    QStringList Folders;
    /// The name of the connection file without ".rdp"; a plain name unless the entry is refused.
    QString Name;
    QString Host;
    QString Description;
    QString User;
    QString Domain;
    /// A whole number when the file is written; anything else stops the import at this entry.
    QString Port;
    // Flags: "TRUE" in any letter case is 1, every other text 0.
    QString SmartSize;
    QString BitmapCaching;
    QString RedirectDisks;
    QString RedirectPrinters;
    QString RedirectPorts;
    QString RedirectSmartCard;
    QString ConnectToConsole;
    /// Further values the source format knows (colour depth, screen size, gateway...), set after the ones above.
    TRecordChanges More;
    /// What was changed in the name or the folders to keep them plain names, or why the entry is refused.
    QString Note;
    /// No file can be made for the entry (its name is empty or only dots once cleaned); it is never written.
    bool Refused = false;
};
