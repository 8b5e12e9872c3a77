#include "TRDCManReader.h"

#include "TImportNames.h"
#include "TXmlElement.h"
#include "support/TAscii.h"

#include <optional>

namespace {
/// The servers' settings are looked up from the server up through its groups to the file.
using TAncestry = std::vector<const TXmlElement*>;

struct TVersion
{
    int major = 0;
    int minor = 0;
    auto operator<=>(const TVersion&) const = default;
};

/// "2.7", "2.93": two whole numbers; none for anything else.
std::optional<TVersion> parseVersion(const QString& text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 2)
        return std::nullopt;
    bool majorOk = false;
    bool minorOk = false;
    const TVersion version{parts[0].toInt(&majorOk), parts[1].toInt(&minorOk)};
    if (!majorOk || !minorOk)
        return std::nullopt;
    return version;
}

/// A section of settings set on the node itself (directly, or inside its "properties" as older files keep
/// them); none when the node leaves it to its parent.
const TXmlElement* ownSection(const TXmlElement& node, QStringView name)
{
    const TXmlElement* section = node.Child(name);
    if (!section) {
        if (const TXmlElement* properties = node.Child(u"properties"))
            section = properties->Child(name);
    }
    if (!section || section->Attribute(QStringLiteral("inherit")) == QLatin1String("FromParent"))
        return nullptr;
    return section;
}

/// The section that applies to the last node of `ancestry`: its own, or the nearest ancestor's.
const TXmlElement* section(const TAncestry& ancestry, QStringView name)
{
    for (auto it = ancestry.crbegin(); it != ancestry.crend(); ++it) {
        if (const TXmlElement* found = ownSection(**it, name))
            return found;
    }
    return nullptr;
}

QString valueOf(const TXmlElement* section, QStringView name, const QString& fallback = {})
{
    const QString text = section ? section->ChildText(name).trimmed() : QString();
    return text.isEmpty() ? fallback : text;
}

/// A server's own value: in its "properties" (newer files) or directly inside it (older ones).
QString serverValue(const TXmlElement& server, QStringView name)
{
    if (const TXmlElement* properties = server.Child(u"properties")) {
        if (properties->Child(name))
            return properties->ChildText(name).trimmed();
    }
    return server.ChildText(name).trimmed();
}

bool isTrue(const QString& text)
{
    return TAscii::equalsIgnoringCase(text, u"true");
}

/// The number of a setting stored as a number (older files) or as the name of its choice (newer ones).
std::optional<int> choice(const QString& text, std::initializer_list<const char16_t*> names)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber)
        return number >= 0 && number < int(names.size()) ? std::optional<int>(number) : std::nullopt;
    int index = 0;
    for (const char16_t* name : names) {
        if (TAscii::equalsIgnoringCase(text, name))
            return index;
        ++index;
    }
    return std::nullopt;
}

void setScreen(const TXmlElement* desktop, TImportEntry& entry)
{
    if (!desktop)
        return;
    if (isTrue(valueOf(desktop, u"fullScreen"))) {
        entry.More.SetNumber(&TRDPFile::ScreenModeId, 2);
        entry.More.SetNumber(&TRDPFile::AutoExpand, 0);
    } else if (!isTrue(valueOf(desktop, u"sameSizeAsClientArea", QStringLiteral("True")))) {
        // "1024 x 768"
        const QStringList size = valueOf(desktop, u"size").split(u'x');
        bool widthOk = false;
        bool heightOk = false;
        const int width = size.value(0).trimmed().toInt(&widthOk);
        const int height = size.value(1).trimmed().toInt(&heightOk);
        if (size.size() == 2 && widthOk && heightOk && width > 0 && height > 0) {
            entry.More.SetNumber(&TRDPFile::DesktopWidth, width);
            entry.More.SetNumber(&TRDPFile::DesktopHeight, height);
            entry.More.SetNumber(&TRDPFile::ScreenModeId, 1);
            entry.More.SetNumber(&TRDPFile::AutoExpand, 0);
        }
    }
    bool depthOk = false;
    const int depth = valueOf(desktop, u"colorDepth").toInt(&depthOk);
    if (depthOk && (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32))
        entry.More.SetNumber(&TRDPFile::SessionBpp, depth);
}

TImportEntry readServer(const TXmlElement& server, const TAncestry& ancestry, const QStringList& folders)
{
    TImportEntry entry = TImportEntry::WithRecordDefaults();
    const QString host = serverValue(server, u"name");
    const QString displayName = serverValue(server, u"displayName");
    TImportNames::SetFolders(entry, folders);
    TImportNames::SetName(entry, displayName.isEmpty() ? host : displayName);
    entry.Host = host;
    entry.Description = serverValue(server, u"comment");

    const TXmlElement* logon = section(ancestry, u"logonCredentials");
    entry.User = valueOf(logon, u"userName");
    entry.Domain = valueOf(logon, u"domain");

    const TXmlElement* connection = section(ancestry, u"connectionSettings");
    entry.Port = valueOf(connection, u"port", entry.Port);
    entry.ConnectToConsole = valueOf(connection, u"connectToConsole", TImportEntry::FlagText(false));
    if (const QString shell = valueOf(connection, u"startProgram"); !shell.isEmpty())
        entry.More.SetText(&TRDPFile::AlternateShell, shell);
    if (const QString folder = valueOf(connection, u"workingDir"); !folder.isEmpty())
        entry.More.SetText(&TRDPFile::ShellWorkingDirectory, folder);

    const TXmlElement* gateway = section(ancestry, u"gatewaySettings");
    const QString gatewayHost = valueOf(gateway, u"hostName");
    if (isTrue(valueOf(gateway, u"enabled")) && !gatewayHost.isEmpty()) {
        entry.More.SetText(&TRDPFile::GatewayHostname, gatewayHost);
        entry.More.SetNumber(&TRDPFile::GatewayUsageMethod, 1);
    }

    setScreen(section(ancestry, u"remoteDesktop"), entry);

    const TXmlElement* resources = section(ancestry, u"localResources");
    const QString off = TImportEntry::FlagText(false);
    entry.RedirectDisks = valueOf(resources, u"redirectDrives", off);
    entry.RedirectPrinters = valueOf(resources, u"redirectPrinters", off);
    entry.RedirectPorts = valueOf(resources, u"redirectPorts", off);
    entry.RedirectSmartCard = valueOf(resources, u"redirectSmartCards", off);
    if (!isTrue(valueOf(resources, u"redirectClipboard", QStringLiteral("True"))))
        entry.More.SetNumber(&TRDPFile::RedirectClipboard, 0);
    if (const auto audio = choice(valueOf(resources, u"audioRedirection"), {u"Client", u"Remote", u"NoSound"}))
        entry.More.SetNumber(&TRDPFile::AudioMode, *audio);
    if (const auto keys = choice(valueOf(resources, u"keyboardHook"), {u"Client", u"Remote", u"FullScreenClient"}))
        entry.More.SetNumber(&TRDPFile::KeyboardHook, *keys);

    entry.SmartSize = valueOf(section(ancestry, u"displaySettings"), u"smartSizeDockedWindows", off);
    return entry;
}

void readGroup(const TXmlElement& group, TAncestry& ancestry, QStringList& folders, TImportDocument& document)
{
    ancestry.push_back(&group);
    for (const TXmlElement& child : group.Children) {
        if (child.Name == u"server") {
            ancestry.push_back(&child);
            document.Entries.append(readServer(child, ancestry, folders));
            ancestry.pop_back();
        } else if (child.Name == u"group") {
            const TXmlElement* properties = child.Child(u"properties");
            folders.append(properties ? properties->ChildText(u"name").trimmed() : QString());
            readGroup(child, ancestry, folders, document);
            folders.removeLast();
        }
        // Smart groups only show servers of other groups again.
    }
    ancestry.pop_back();
}
} // namespace

TImportDocument TRDCManReader::Read(const QByteArray& bytes, const QString& fileName)
{
    TImportDocument document;
    TExpected<TXmlElement> root = TXmlElement::Parse(bytes, fileName);
    if (!root) {
        document.Error = root.error();
        return document;
    }
    const auto refuse = [&document, &fileName](const QString& why) {
        document.Error = QStringLiteral("The file \"%1\" cannot be imported: %2").arg(fileName, why);
        return document;
    };
    if (root->Name != u"RDCMan")
        return refuse(QStringLiteral("it is not a Remote Desktop Connection Manager document."));
    const QString versionText = root->HasAttribute(QStringLiteral("programVersion"))
                                    ? root->Attribute(QStringLiteral("programVersion"))
                                    : root->ChildText(u"version").trimmed();
    if (versionText.isEmpty())
        return refuse(QStringLiteral("it names no version."));
    const std::optional<TVersion> version = parseVersion(versionText);
    if (!version || *version < TVersion{2, 2} || *version > TVersion{2, 93})
        return refuse(QStringLiteral("version %1 is not known (2.2 to 2.93 are).").arg(versionText));
    // 2.2 wrote schema 1; from 2.7 on the servers' values moved into their "properties" and the schema is 3.
    const QString schema = root->Attribute(QStringLiteral("schemaVersion"));
    const QString expected = *version < TVersion{2, 7} ? QStringLiteral("1") : QStringLiteral("3");
    if (schema != expected)
        return refuse(QStringLiteral("schema version \"%1\" is not known for version %2 (%3 is).")
                          .arg(schema, versionText, expected));
    const TXmlElement* file = root->Child(u"file");
    if (!file)
        return document;
    TAncestry ancestry;
    QStringList folders;
    readGroup(*file, ancestry, folders, document);
    return document;
}
