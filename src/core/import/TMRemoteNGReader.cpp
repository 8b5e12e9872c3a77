#include "TMRemoteNGReader.h"

#include "TImportNames.h"
#include "TXmlElement.h"
#include "support/TAscii.h"

#include <optional>

namespace {
/// The nodes from the outermost container down to the node being read.
using TAncestry = std::vector<const TXmlElement*>;

bool isTrue(const QString& text)
{
    return TAscii::equalsIgnoringCase(text, u"true");
}

/// The node's value of `attribute`, or the container's when the node inherits it ("Inherit" + `flag`).
QString value(const TAncestry& ancestry, const QString& attribute, const QString& flag)
{
    const QString inherit = QStringLiteral("Inherit") + flag;
    for (auto it = ancestry.crbegin(); it != ancestry.crend(); ++it) {
        const TXmlElement& node = **it;
        if (it + 1 == ancestry.crend() || !isTrue(node.Attribute(inherit)))
            return node.Attribute(attribute);
    }
    return QString();
}

QString value(const TAncestry& ancestry, const QString& attribute)
{
    return value(ancestry, attribute, attribute);
}

/// The position of `text` among the names; none when it is none of them.
std::optional<int> choice(const QString& text, std::initializer_list<const char16_t*> names)
{
    int index = 0;
    for (const char16_t* name : names) {
        if (TAscii::equalsIgnoringCase(text, name))
            return index;
        ++index;
    }
    return std::nullopt;
}

void setScreen(const TAncestry& ancestry, TImportEntry& entry)
{
    const QString resolution = value(ancestry, QStringLiteral("Resolution"));
    if (TAscii::equalsIgnoringCase(resolution, u"Fullscreen")) {
        entry.More.SetNumber(&TRDPFile::ScreenModeId, 2);
        entry.More.SetNumber(&TRDPFile::AutoExpand, 0);
    } else if (TAscii::equalsIgnoringCase(resolution, u"SmartSize")) {
        entry.SmartSize = TImportEntry::FlagText(true);
    } else if (resolution.startsWith(QLatin1String("Res"))) {
        // "Res1024x768"
        const QStringList size = resolution.sliced(3).split(u'x');
        bool widthOk = false;
        bool heightOk = false;
        const int width = size.value(0).toInt(&widthOk);
        const int height = size.value(1).toInt(&heightOk);
        if (size.size() == 2 && widthOk && heightOk && width > 0 && height > 0) {
            entry.More.SetNumber(&TRDPFile::DesktopWidth, width);
            entry.More.SetNumber(&TRDPFile::DesktopHeight, height);
            entry.More.SetNumber(&TRDPFile::ScreenModeId, 1);
            entry.More.SetNumber(&TRDPFile::AutoExpand, 0);
        }
    }
    const QString colors = value(ancestry, QStringLiteral("Colors"));
    const int depths[] = {8, 15, 16, 24, 32};
    if (const auto depth =
            choice(colors, {u"Colors256", u"Colors15Bit", u"Colors16Bit", u"Colors24Bit", u"Colors32Bit"}))
        entry.More.SetNumber(&TRDPFile::SessionBpp, depths[*depth]);
}

/// An attribute holding True/False that becomes the opposite flag of a connection file ("display the
/// wallpaper" against "disable wallpaper").
void setOpposite(const TAncestry& ancestry, const char* attribute, int TRDPFile::*field, TImportEntry& entry)
{
    const QString text = value(ancestry, QLatin1String(attribute));
    if (!text.isEmpty())
        entry.More.SetNumber(field, isTrue(text) ? 0 : 1);
}

void setFlag(const TAncestry& ancestry, const char* attribute, int TRDPFile::*field, TImportEntry& entry)
{
    const QString text = value(ancestry, QLatin1String(attribute));
    if (!text.isEmpty())
        entry.More.SetNumber(field, isTrue(text) ? 1 : 0);
}

TImportEntry readConnection(const TAncestry& ancestry, const QStringList& folders)
{
    const TXmlElement& node = *ancestry.back();
    TImportEntry entry = TImportEntry::WithRecordDefaults();
    const QString host = node.Attribute(QStringLiteral("Hostname")).trimmed();
    const QString name = node.Attribute(QStringLiteral("Name"));
    TImportNames::SetFolders(entry, folders);
    TImportNames::SetName(entry, name.isEmpty() ? host : name);
    entry.Host = host;
    entry.Description = value(ancestry, QStringLiteral("Descr"), QStringLiteral("Description"));
    entry.User = value(ancestry, QStringLiteral("Username"));
    entry.Domain = value(ancestry, QStringLiteral("Domain"));
    if (const QString port = value(ancestry, QStringLiteral("Port")).trimmed(); !port.isEmpty())
        entry.Port = port;
    const auto flag = [&ancestry](const char* attribute, const char* inherit, const QString& fallback) {
        const QString text = value(ancestry, QLatin1String(attribute), QLatin1String(inherit));
        return text.isEmpty() ? fallback : TImportEntry::FlagText(isTrue(text));
    };
    entry.ConnectToConsole = flag("ConnectToConsole", "UseConsoleSession", entry.ConnectToConsole);
    entry.BitmapCaching = flag("CacheBitmaps", "CacheBitmaps", entry.BitmapCaching);
    entry.RedirectDisks = flag("RedirectDiskDrives", "RedirectDiskDrives", entry.RedirectDisks);
    entry.RedirectPrinters = flag("RedirectPrinters", "RedirectPrinters", entry.RedirectPrinters);
    entry.RedirectPorts = flag("RedirectPorts", "RedirectPorts", entry.RedirectPorts);
    entry.RedirectSmartCard = flag("RedirectSmartCards", "RedirectSmartCards", entry.RedirectSmartCard);
    setScreen(ancestry, entry);

    setOpposite(ancestry, "DisplayWallpaper", &TRDPFile::DisableWallpaper, entry);
    setOpposite(ancestry, "DisplayThemes", &TRDPFile::DisableThemes, entry);
    setFlag(ancestry, "EnableFontSmoothing", &TRDPFile::AllowFontSmoothing, entry);
    setFlag(ancestry, "EnableDesktopComposition", &TRDPFile::AllowDesktopComposition, entry);
    if (const QString keys = value(ancestry, QStringLiteral("RedirectKeys")); !keys.isEmpty())
        entry.More.SetNumber(&TRDPFile::KeyboardHook, isTrue(keys) ? 1 : 2);
    if (const auto sound = choice(value(ancestry, QStringLiteral("RedirectSound")),
                                  {u"BringToThisComputer", u"LeaveAtRemoteComputer", u"DoNotPlay"}))
        entry.More.SetNumber(&TRDPFile::AudioMode, *sound);
    if (const auto level = choice(value(ancestry, QStringLiteral("RDPAuthenticationLevel")),
                                  {u"NoAuth", u"AuthRequired", u"WarnOnFailedAuth"}))
        entry.More.SetNumber(&TRDPFile::AuthenticationLevel, *level);
    const QString gateway = value(ancestry, QStringLiteral("RDGatewayHostname")).trimmed();
    const auto usage =
        choice(value(ancestry, QStringLiteral("RDGatewayUsageMethod")), {u"Never", u"Always", u"Detect"});
    if (!gateway.isEmpty() && usage && *usage != 0) {
        entry.More.SetText(&TRDPFile::GatewayHostname, gateway);
        entry.More.SetNumber(&TRDPFile::GatewayUsageMethod, *usage);
    }
    return entry;
}

void readNodes(const TXmlElement& parent, TAncestry& ancestry, QStringList& folders, TImportDocument& document)
{
    for (const TXmlElement& node : parent.Children) {
        if (node.Name != u"Node")
            continue;
        ancestry.push_back(&node);
        const QString type = node.Attribute(QStringLiteral("Type"));
        if (TAscii::equalsIgnoringCase(type, u"Container")) {
            folders.append(node.Attribute(QStringLiteral("Name")));
            readNodes(node, ancestry, folders, document);
            folders.removeLast();
        } else if (TAscii::equalsIgnoringCase(type, u"Connection") &&
                   TAscii::equalsIgnoringCase(node.Attribute(QStringLiteral("Protocol")), u"RDP")) {
            document.Entries.append(readConnection(ancestry, folders));
        }
        ancestry.pop_back();
    }
}
} // namespace

TImportDocument TMRemoteNGReader::Read(const QByteArray& bytes, const QString& fileName)
{
    TImportDocument document;
    TExpected<TXmlElement> root = TXmlElement::Parse(bytes, fileName);
    if (!root) {
        document.Error = root.error();
        return document;
    }
    if (root->Name != u"Connections") {
        document.Error =
            QStringLiteral("The file \"%1\" cannot be imported: it is not an mRemoteNG connection file.").arg(fileName);
        return document;
    }
    // Encrypted as a whole, the file holds one encrypted text instead of its nodes.
    if (isTrue(root->Attribute(QStringLiteral("FullFileEncryption"))) ||
        (root->Children.empty() && !root->Text.trimmed().isEmpty())) {
        document.Error = QStringLiteral("The file \"%1\" cannot be imported: it is encrypted as a whole. Save it in "
                                        "mRemoteNG without full file encryption first.")
                             .arg(fileName);
        return document;
    }
    TAncestry ancestry;
    QStringList folders;
    readNodes(*root, ancestry, folders, document);
    return document;
}
