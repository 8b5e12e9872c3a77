#include "TRoyalTSReader.h"

#include "TImportNames.h"
#include "TXmlElement.h"

namespace {
/// The value elements of a connection and the entry texts they fill, in the entry list's order.
struct ValueElement
{
    const char* name;
    QString TImportEntry::*text;
};
const ValueElement kValues[] = {
    {"Host", &TImportEntry::Host},
    {"Description", &TImportEntry::Description},
    {"User", &TImportEntry::User},
    {"Domain", &TImportEntry::Domain},
    {"RdpPort", &TImportEntry::Port},
    {"SmartSize", &TImportEntry::SmartSize},
    {"BitmapCaching", &TImportEntry::BitmapCaching},
    {"RedirectDisks", &TImportEntry::RedirectDisks},
    {"RedirectPrinters", &TImportEntry::RedirectPrinters},
    {"RedirectPorts", &TImportEntry::RedirectPorts},
    {"RedirectSmartCard", &TImportEntry::RedirectSmartCard},
    {"ConnectToConsole", &TImportEntry::ConnectToConsole},
};

/// Puts the text of the child element `name` into `text` (empty when it is missing); false, with the message
/// in `error`, when the element holds elements.
bool valueText(const TXmlElement& parent, const char* name, const QString& fileName, QString& text, QString& error)
{
    const TXmlElement* element = parent.Child(QString::fromLatin1(name));
    text.clear();
    if (!element)
        return true;
    if (!element->Children.empty()) {
        error = QStringLiteral("The file \"%1\" holds elements inside <%2> at line %3, column %4, where a text was "
                               "expected.")
                    .arg(fileName, element->Name)
                    .arg(element->Line)
                    .arg(element->Column);
        return false;
    }
    text = element->Text;
    return true;
}
} // namespace

TImportDocument TRoyalTSReader::Read(const QByteArray& bytes, const QString& fileName)
{
    TImportDocument document;
    TExpected<TXmlElement> root = TXmlElement::Parse(bytes, fileName);
    if (!root) {
        document.Error = root.error();
        return document;
    }
    const TXmlElement* categories = root->Child(u"Categories");
    if (!categories)
        return document;
    for (const TXmlElement& category : categories->Children) {
        QString folder;
        if (!valueText(category, "CategoryName", fileName, folder, document.Error))
            return document;
        const TXmlElement* connections = category.Child(u"Connections");
        if (!connections)
            continue;
        for (const TXmlElement& connection : connections->Children) {
            TImportEntry entry;
            // The category is one folder: the separators in its name are blanks, never a deeper level.
            TImportNames::SetFolders(entry, {TImportNames::Plain(folder)});
            QString name;
            if (!valueText(connection, "ConnectionName", fileName, name, document.Error))
                return document;
            TImportNames::SetName(entry, name);
            for (const ValueElement& value : kValues) {
                if (!valueText(connection, value.name, fileName, entry.*value.text, document.Error))
                    return document;
            }
            document.Entries.append(std::move(entry));
        }
    }
    return document;
}
