#include "TRoyalDocumentReader.h"

#include "TImportNames.h"
#include "TXmlElement.h"

#include <QHash>
#include <QSet>

namespace {
/// Whether the bytes start like a text document: a document saved with encryption or compressed does not.
bool looksLikeXml(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF"))
        return true;
    for (const char c : view) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '<';
    }
    return false;
}

struct TFolder
{
    QString name;
    QString parent;
};

/// The folder names from the outermost down to the object's parent; the chain ends at an ID that is no
/// folder (the document) or at one seen before (a loop in a damaged document).
QStringList folderPath(const QString& parentId, const QHash<QString, TFolder>& folders, bool& inTrash,
                       const QSet<QString>& trash)
{
    QStringList names;
    QSet<QString> seen;
    QString id = parentId;
    while (!seen.contains(id)) {
        seen.insert(id);
        if (trash.contains(id)) {
            inTrash = true;
            return {};
        }
        const auto folder = folders.constFind(id);
        if (folder == folders.cend())
            break;
        names.prepend(folder->name);
        id = folder->parent;
    }
    return names;
}
} // namespace

TImportDocument TRoyalDocumentReader::Read(const QByteArray& bytes, const QString& fileName)
{
    TImportDocument document;
    if (!looksLikeXml(bytes)) {
        document.Error = QStringLiteral("The file \"%1\" cannot be imported: it is encrypted or compressed. Only "
                                        "Royal TS documents saved without encryption can be imported.")
                             .arg(fileName);
        return document;
    }
    TExpected<TXmlElement> root = TXmlElement::Parse(bytes, fileName);
    if (!root) {
        document.Error = root.error();
        return document;
    }
    if (root->Name != u"RTSZDocument") {
        document.Error =
            QStringLiteral("The file \"%1\" cannot be imported: it is not a Royal TS document.").arg(fileName);
        return document;
    }
    QHash<QString, TFolder> folders;
    QSet<QString> trash;
    for (const TXmlElement& object : root->Children) {
        const QString id = object.ChildText(u"ID").trimmed();
        if (object.Name == u"RoyalFolder")
            folders.insert(id, {object.ChildText(u"Name"), object.ChildText(u"ParentID").trimmed()});
        else if (object.Name == u"RoyalTrash")
            trash.insert(id);
    }
    for (const TXmlElement& object : root->Children) {
        if (object.Name != u"RoyalRDSConnection")
            continue;
        bool inTrash = false;
        const QStringList path = folderPath(object.ChildText(u"ParentID").trimmed(), folders, inTrash, trash);
        // Deleted connections wait in the trash until it is emptied.
        if (inTrash)
            continue;
        TImportEntry entry = TImportEntry::WithRecordDefaults();
        const QString host = object.ChildText(u"URI").trimmed();
        const QString name = object.ChildText(u"Name");
        TImportNames::SetFolders(entry, path);
        TImportNames::SetName(entry, name.isEmpty() ? host : name);
        entry.Host = host;
        entry.Description = object.ChildText(u"Description");
        entry.User = object.ChildText(u"CredentialUsername");
        entry.Domain = object.ChildText(u"CredentialDomain");
        for (const char16_t* port : {u"Port", u"RDPPort"}) {
            if (const QString text = object.ChildText(port).trimmed(); !text.isEmpty()) {
                entry.Port = text;
                break;
            }
        }
        document.Entries.append(std::move(entry));
    }
    return document;
}
