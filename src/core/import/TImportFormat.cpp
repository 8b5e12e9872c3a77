/*
 * Maps each import format to its command-line word, wizard texts and file filter through one
 * table, and hands reading to that format's reader. Read opens the path, or passes a folder of
 * Remmina profiles to TRemminaReader::ReadFolder, and then Parse picks the reader by kind, so
 * bytes can also be parsed without any file.
 */
#include "TImportFormat.h"

#include "TMRemoteNGReader.h"
#include "TRDCManReader.h"
#include "TRemminaReader.h"
#include "TRoyalDocumentReader.h"
#include "TRoyalTSReader.h"

#include <QFile>
#include <QFileInfo>

namespace {
struct TFormatRow
{
    TImportFormat::Kind kind;
    const char* name;
    const char* choice;
    const char* title;
    const char* fileLabel;
    const char* filter;
};

using K = TImportFormat::Kind;
// Each kind has one row, and All returns the kinds in the order of these rows.
const TFormatRow kFormats[] = {
    {K::RoyalTS, "rts", "Royal TS File", "Import Royal TS file", "Royal TS Filen&ame",
     "Royal TS (*.rts);;All files (*)"},
    {K::RoyalDocument, "rtsz", "Royal TS Document (.rtsz, .rtsx)", "Import Royal TS document",
     "Royal TS Document Filen&ame", "Royal TS Document (*.rtsz *.rtsx);;All files (*)"},
    {K::RDCMan, "rdg", "Remote Desktop Connection Manager File (.rdg)", "Import RDCMan file", "RDCMan Filen&ame",
     "RDCMan (*.rdg);;All files (*)"},
    {K::MRemoteNG, "mremoteng", "mRemoteNG File (confCons.xml)", "Import mRemoteNG file", "mRemoteNG Filen&ame",
     "mRemoteNG (*.xml);;All files (*)"},
    {K::Remmina, "remmina", "Remmina Profiles (.remmina)", "Import Remmina profiles", "Remmina Profile or Fold&er",
     "Remmina (*.remmina);;All files (*)"},
};

const TFormatRow& row(K kind)
{
    for (const TFormatRow& format : kFormats) {
        if (format.kind == kind)
            return format;
    }
    // A kind with no row falls back to the first row, so the text lookups never return an empty
    // string.
    return kFormats[0];
}
} // namespace

QList<TImportFormat::Kind> TImportFormat::All()
{
    QList<Kind> kinds;
    for (const TFormatRow& format : kFormats)
        kinds.append(format.kind);
    return kinds;
}

QString TImportFormat::Name(Kind kind)
{
    return QLatin1String(row(kind).name);
}

std::optional<TImportFormat::Kind> TImportFormat::FromName(const QString& name)
{
    for (const TFormatRow& format : kFormats) {
        // The match is exact and case-sensitive: "RTS" finds no format.
        if (name == QLatin1String(format.name))
            return format.kind;
    }
    return std::nullopt;
}

QString TImportFormat::Choice(Kind kind)
{
    return QLatin1String(row(kind).choice);
}

QString TImportFormat::Title(Kind kind)
{
    return QLatin1String(row(kind).title);
}

QString TImportFormat::FileLabel(Kind kind)
{
    return QLatin1String(row(kind).fileLabel);
}

QString TImportFormat::Filter(Kind kind)
{
    return QLatin1String(row(kind).filter);
}

bool TImportFormat::ReadsFolders(Kind kind)
{
    return kind == Kind::Remmina;
}

TImportDocument TImportFormat::Read(Kind kind, const QString& path)
{
    // Only a format that reads folders goes to the folder reader; any other format given a folder
    // gets the "it is a folder" error below instead of an attempt to open it.
    if (ReadsFolders(kind) && QFileInfo(path).isDir())
        return TRemminaReader::ReadFolder(path);
    QFile file(path);
    // An unopenable path comes back as a document with no entries and an Error naming the path, so
    // callers treat it like a document that could not be read.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        TImportDocument document;
        document.Error =
            QStringLiteral("Cannot open file \"%1\": %2")
                .arg(path, QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file.errorString());
        return document;
    }
    return Parse(kind, file.readAll(), path);
}

TImportDocument TImportFormat::Parse(Kind kind, const QByteArray& bytes, const QString& fileName)
{
    switch (kind) {
    case Kind::RoyalTS:
        return TRoyalTSReader::Read(bytes, fileName);
    case Kind::RoyalDocument:
        return TRoyalDocumentReader::Read(bytes, fileName);
    case Kind::RDCMan:
        return TRDCManReader::Read(bytes, fileName);
    case Kind::MRemoteNG:
        return TMRemoteNGReader::Read(bytes, fileName);
    case Kind::Remmina:
        return TRemminaReader::Read(bytes, fileName);
    }
    // A value outside the enum gives an empty document whose Error is empty too.
    return {};
}
