#include "TRemminaReader.h"

#include "TImportNames.h"
#include "support/TAscii.h"
#include "support/TTextCodec.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {
/// The values of the "[remmina]" group, with the escapes of the key-file format undone.
QHash<QString, QString> readGroup(const QString& text)
{
    QHash<QString, QString> values;
    bool inGroup = false;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            inGroup = trimmed == u"[remmina]";
            continue;
        }
        const qsizetype equals = trimmed.indexOf(u'=');
        if (!inGroup || equals < 0)
            continue;
        const QStringView raw = trimmed.sliced(equals + 1).trimmed();
        QString value;
        value.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const QChar c = raw[i];
            if (c != u'\\' || i + 1 == raw.size()) {
                value += c;
                continue;
            }
            const QChar escaped = raw[++i];
            value += escaped == u's'   ? QChar(u' ')
                     : escaped == u'n' ? QChar(u'\n')
                     : escaped == u't' ? QChar(u'\t')
                     : escaped == u'r' ? QChar(u'\r')
                                       : escaped;
        }
        values.insert(trimmed.first(equals).trimmed().toString(), value);
    }
    return values;
}

bool isOn(const QString& text)
{
    return text.trimmed() == u"1" || TAscii::equalsIgnoringCase(text.trimmed(), u"true");
}

int number(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

/// "host", "host:port", "[v6 address]:port".
void splitServer(const QString& server, TImportEntry& entry)
{
    QString host = server.trimmed();
    QString port;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close > 0) {
            if (host.sliced(close + 1).startsWith(u':'))
                port = host.sliced(close + 2);
            host = host.sliced(1, close - 1);
        }
    } else if (host.count(u':') == 1) {
        const qsizetype colon = host.indexOf(u':');
        port = host.sliced(colon + 1);
        host = host.first(colon);
    }
    entry.Host = host;
    if (!port.isEmpty())
        entry.Port = port;
}

void setScreen(const QHash<QString, QString>& values, TImportEntry& entry)
{
    const int width = number(values.value(QStringLiteral("resolution_width")), 0);
    const int height = number(values.value(QStringLiteral("resolution_height")), 0);
    // 0 is a size of its own, 1 the client's, 2 the window's first size; files from before the mode
    // existed have a size of their own when they name one.
    const int mode = number(values.value(QStringLiteral("resolution_mode")), width > 0 && height > 0 ? 0 : 2);
    if (mode == 0 && width > 0 && height > 0) {
        entry.More.SetNumber(&TRDPFile::DesktopWidth, width);
        entry.More.SetNumber(&TRDPFile::DesktopHeight, height);
        entry.More.SetNumber(&TRDPFile::ScreenModeId, 1);
        entry.More.SetNumber(&TRDPFile::AutoExpand, 0);
    }
    const int depth = number(values.value(QStringLiteral("colordepth")), 0);
    if (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32)
        entry.More.SetNumber(&TRDPFile::SessionBpp, depth);
    if (number(values.value(QStringLiteral("scale")), 0) == 1)
        entry.SmartSize = TImportEntry::FlagText(true);
}
} // namespace

TImportDocument TRemminaReader::Read(const QByteArray& bytes, const QString& fileName)
{
    Q_UNUSED(fileName);
    TImportDocument document;
    const QHash<QString, QString> values = readGroup(TTextCodec::decodeDetected(bytes));
    if (!TAscii::equalsIgnoringCase(values.value(QStringLiteral("protocol")).trimmed(), u"RDP"))
        return document;
    TImportEntry entry = TImportEntry::WithRecordDefaults();
    splitServer(values.value(QStringLiteral("server")), entry);
    const QString name = values.value(QStringLiteral("name"));
    TImportNames::SetFolders(entry, values.value(QStringLiteral("group")).split(u'/'));
    TImportNames::SetName(entry, name.isEmpty() ? entry.Host : name);
    entry.User = values.value(QStringLiteral("username"));
    entry.Domain = values.value(QStringLiteral("domain"));
    entry.ConnectToConsole = TImportEntry::FlagText(isOn(values.value(QStringLiteral("console"))));
    entry.RedirectPrinters = TImportEntry::FlagText(isOn(values.value(QStringLiteral("shareprinter"))));
    entry.RedirectSmartCard = TImportEntry::FlagText(isOn(values.value(QStringLiteral("sharesmartcard"))));
    entry.RedirectPorts = TImportEntry::FlagText(isOn(values.value(QStringLiteral("shareserial"))) ||
                                                 isOn(values.value(QStringLiteral("shareparallel"))));
    entry.RedirectDisks = TImportEntry::FlagText(!values.value(QStringLiteral("sharefolder")).trimmed().isEmpty());
    setScreen(values, entry);
    if (isOn(values.value(QStringLiteral("disableclipboard"))))
        entry.More.SetNumber(&TRDPFile::RedirectClipboard, 0);
    if (const QString shell = values.value(QStringLiteral("exec")); !shell.isEmpty())
        entry.More.SetText(&TRDPFile::AlternateShell, shell);
    if (const QString folder = values.value(QStringLiteral("execpath")); !folder.isEmpty())
        entry.More.SetText(&TRDPFile::ShellWorkingDirectory, folder);
    const QString sound = values.value(QStringLiteral("sound")).trimmed();
    if (sound == u"local")
        entry.More.SetNumber(&TRDPFile::AudioMode, 0);
    else if (sound == u"remote")
        entry.More.SetNumber(&TRDPFile::AudioMode, 1);
    else if (sound == u"off")
        entry.More.SetNumber(&TRDPFile::AudioMode, 2);
    if (const QString gateway = values.value(QStringLiteral("gateway_server")).trimmed(); !gateway.isEmpty()) {
        entry.More.SetText(&TRDPFile::GatewayHostname, gateway);
        // With "gateway_usage" the gateway is used only when the server cannot be reached directly.
        entry.More.SetNumber(&TRDPFile::GatewayUsageMethod,
                             isOn(values.value(QStringLiteral("gateway_usage"))) ? 2 : 1);
    }
    document.Entries.append(std::move(entry));
    return document;
}

TImportDocument TRemminaReader::ReadFolder(const QString& folder)
{
    TImportDocument document;
    const QDir dir(folder);
    if (!dir.exists()) {
        document.Error = QStringLiteral("The folder \"%1\" cannot be read.").arg(folder);
        return document;
    }
    const QStringList names = dir.entryList({QStringLiteral("*.remmina")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            document.Error = QStringLiteral("Cannot read file \"%1\": %2").arg(file.fileName(), file.errorString());
            return document;
        }
        document.Entries += Read(file.readAll(), file.fileName()).Entries;
    }
    return document;
}
