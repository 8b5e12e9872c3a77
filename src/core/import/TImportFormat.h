#pragma once

#include "TImportDocument.h"

#include <QList>
#include <QString>

#include <optional>

/// The documents the import reads, with the words the wizard and the command line use for each.
class TImportFormat
{
public:
    enum class Kind {
        /// The category document of Royal TS (".rts").
        RoyalTS,
        /// Current Royal TS documents (".rtsz", ".rtsx").
        RoyalDocument,
        /// Remote Desktop Connection Manager (".rdg").
        RDCMan,
        /// mRemoteNG ("confCons.xml").
        MRemoteNG,
        /// Remmina profiles: one ".remmina" file or a folder of them.
        Remmina,
    };

    static QList<Kind> All();
    /// The command line's word: "rts", "rtsz", "rdg", "mremoteng", "remmina".
    static QString Name(Kind kind);
    static std::optional<Kind> FromName(const QString& name);
    /// The choice on the wizard's first page ("Royal TS File").
    static QString Choice(Kind kind);
    /// The caption of the wizard's pages for the format ("Import Royal TS file").
    static QString Title(Kind kind);
    /// The label of the file name field, with its accelerator ("Royal TS Filen&ame").
    static QString FileLabel(Kind kind);
    /// The file chooser's filter ("Royal TS (*.rts);;All files (*)").
    static QString Filter(Kind kind);
    /// Whether the format can also be read from a folder (of Remmina profiles).
    static bool ReadsFolders(Kind kind);

    /// Reads the document at `path` (a file, or a folder where the format reads folders). Runs on any
    /// thread: it touches nothing but the disk.
    static TImportDocument Read(Kind kind, const QString& path);
    /// Reads a document from its bytes; `fileName` names it in messages.
    static TImportDocument Parse(Kind kind, const QByteArray& bytes, const QString& fileName);
};
