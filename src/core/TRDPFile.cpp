/*
 * Reads and writes one connection file through a table of known keys, each row tying a key name
 * and type to a TRDPFile field by member pointer and giving its default. Load reads the bytes
 * under a size cap and takes the time stamps. LoadFromBytes then resets every field from the
 * table, splits the decoded text into lines and fills the fields named by "key:type:value" lines.
 * ToBytes walks the same table in order to rebuild Lines and the UTF-16LE bytes, and SaveAs writes
 * those atomically before taking over the path and telling the file-name observer. The key index
 * is built once from the table and shared by every record.
 */
#include "TRDPFile.h"

#include "support/TAscii.h"
#include "support/TAtomicFile.h"
#include "support/TDelimitedText.h"
#include "support/TPath.h"
#include "support/TSingleLine.h"
#include "support/TTextCodec.h"

#include <QFile>
#include <QHash>
#include <QStringEncoder>

#include <array>
#include <limits>

namespace {
// One row of the key table: Integer rows set intField, Text rows set textField, and the single
// TagList row sets neither, because tags live in the Tags list; defaultValue matters only for
// Integer rows.
struct KeyRow
{
    const char* key;
    TRDPFile::KeyType type;
    int TRDPFile::*intField;
    QString TRDPFile::*textField;
    int defaultValue;
};

using KT = TRDPFile::KeyType;

// The order is the order of the lines in a written file.
const std::array<KeyRow, 47> kKeys{{
    {"alternate shell", KT::Text, nullptr, &TRDPFile::AlternateShell, 0},
    {"audiomode", KT::Integer, &TRDPFile::AudioMode, nullptr, 0},
    {"auto connect", KT::Integer, &TRDPFile::AutoConnect, nullptr, 0},
    {"autoreconnection enabled", KT::Integer, &TRDPFile::AutoReconnectionEnabled, nullptr, 1},
    {"bitmapcachepersistenable", KT::Integer, &TRDPFile::BitmapCachePersistEnable, nullptr, 1},
    {"compression", KT::Integer, &TRDPFile::Compression, nullptr, 1},
    {"connect to console", KT::Integer, &TRDPFile::ConnectToConsole, nullptr, 0},
    {"desktopheight", KT::Integer, &TRDPFile::DesktopHeight, nullptr, 0},
    {"desktopwidth", KT::Integer, &TRDPFile::DesktopWidth, nullptr, 0},
    {"disable cursor setting", KT::Integer, &TRDPFile::DisableCursorSetting, nullptr, 0},
    {"disable full window drag", KT::Integer, &TRDPFile::DisableFullWindowDrag, nullptr, 1},
    {"disable menu anims", KT::Integer, &TRDPFile::DisableMenuAnims, nullptr, 1},
    {"disable themes", KT::Integer, &TRDPFile::DisableThemes, nullptr, 0},
    {"disable wallpaper", KT::Integer, &TRDPFile::DisableWallpaper, nullptr, 1},
    {"displayconnectionbar", KT::Integer, &TRDPFile::DisplayConnectionBar, nullptr, 1},
    {"domain", KT::Text, nullptr, &TRDPFile::Domain, 0},
    {"full address", KT::Text, nullptr, &TRDPFile::FullAddress, 0},
    {"keyboardhook", KT::Integer, &TRDPFile::KeyboardHook, nullptr, 2},
    {"maximizeshell", KT::Integer, &TRDPFile::MaximizeShell, nullptr, 0},
    {"port", KT::Integer, &TRDPFile::Port, nullptr, 3389},
    {"redirectcomports", KT::Integer, &TRDPFile::RedirectComPorts, nullptr, 0},
    {"redirectdrives", KT::Integer, &TRDPFile::RedirectDrives, nullptr, 1},
    {"redirectprinters", KT::Integer, &TRDPFile::RedirectPrinters, nullptr, 0},
    {"redirectsmartcards", KT::Integer, &TRDPFile::RedirectSmartCards, nullptr, 0},
    {"screen mode id", KT::Integer, &TRDPFile::ScreenModeId, nullptr, 0},
    {"server port", KT::Integer, &TRDPFile::ServerPort, nullptr, 3389},
    {"session bpp", KT::Integer, &TRDPFile::SessionBpp, nullptr, 16},
    {"shell working directory", KT::Text, nullptr, &TRDPFile::ShellWorkingDirectory, 0},
    {"smart sizing", KT::Integer, &TRDPFile::SmartSizing, nullptr, 0},
    {"username", KT::Text, nullptr, &TRDPFile::UserName, 0},
    {"winposstr", KT::Text, nullptr, &TRDPFile::WinPosStr, 0},
    {"allow desktop composition", KT::Integer, &TRDPFile::AllowDesktopComposition, nullptr, 0},
    {"allow font smoothing", KT::Integer, &TRDPFile::AllowFontSmoothing, nullptr, 0},
    {"gatewaycredentialssource", KT::Integer, &TRDPFile::GatewayCredentialsSource, nullptr, 0},
    {"gatewayhostname", KT::Text, nullptr, &TRDPFile::GatewayHostname, 0},
    {"gatewayprofileusagemethod", KT::Integer, &TRDPFile::GatewayProfileUsageMethod, nullptr, 0},
    {"gatewayusagemethod", KT::Integer, &TRDPFile::GatewayUsageMethod, nullptr, 0},
    {"prompt for credentials", KT::Integer, &TRDPFile::PromptForCredentials, nullptr, 0},
    {"negotiate security layer", KT::Integer, &TRDPFile::NegotiateSecurityLayer, nullptr, 0},
    {"remoteapplicationmode", KT::Integer, &TRDPFile::RemoteApplicationMode, nullptr, 0},
    {"authentication level", KT::Integer, &TRDPFile::AuthenticationLevel, nullptr, 0},
    {"redirectclipboard", KT::Integer, &TRDPFile::RedirectClipboard, nullptr, 1},
    {"redirectposdevices", KT::Integer, &TRDPFile::RedirectPosDevices, nullptr, 0},
    {"description", KT::Text, nullptr, &TRDPFile::Description, 0},
    {"autoexpand", KT::Integer, &TRDPFile::AutoExpand, nullptr, 1},
    {"alias", KT::Text, nullptr, &TRDPFile::Alias, 0},
    {"tags", KT::TagList, nullptr, nullptr, 0},
}};

// An integer field holding this value is left out of a written file.
constexpr int kUnset = -1;
// The one integer key that is written even when its field holds kUnset.
const char* const kAlwaysWritten = "autoexpand";

// Maps each key name to its row in kKeys, built on the first call as a function-local static, so
// the build runs once even across threads; LoadFromBytes looks up the lower-cased key here.
const QHash<QString, int>& keyIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < int(kKeys.size()); ++i)
            h.insert(QString::fromLatin1(kKeys[i].key), i);
        return h;
    }();
    return index;
}

// Only space and tab count as blanks; any other white space makes a number invalid.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

/// Signed decimal with blanks around it, or the words true/false in any case.
std::optional<int> parseInteger(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    // The words are checked before any sign is taken off, so "-true" or "+false" is invalid rather
    // than a flag.
    if (TAscii::equalsIgnoringCase(text, u"true"))
        return 1;
    if (TAscii::equalsIgnoringCase(text, u"false"))
        return 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // A bare sign, or text that was only blanks, is no number.
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // The limit is one past INT_MAX so that the magnitude of INT_MIN still fits: "-2147483648"
        // reaches 2147483648, is negated and passes the range check below, while "+2147483648"
        // fails there; stopping here also keeps long digit strings from overflowing qint64.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

/// Splits at CR LF, lone LF and lone CR; NUL ends the text; a final break adds no empty line.
QStringList splitLines(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text = text.first(nul);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // For example "a\r\nb\rc\n" gives "a", "b", "c", and "a\n\nb" keeps the empty middle line.
        lines.append(text.sliced(start, i - start).toString());
        // A CR directly followed by LF is a single break; skipping the LF here keeps it from
        // closing an extra empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

// Drops the milliseconds by a round trip through whole seconds and returns local time; an invalid
// moment stays invalid.
QDateTime toSecondResolution(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    return QDateTime::fromSecsSinceEpoch(moment.toSecsSinceEpoch()).toLocalTime();
}
} // namespace

TRDPFile::TRDPFile(const QString& fileName)
    : FileName(fileName)
{}

TExpected<std::unique_ptr<TRDPFile>> TRDPFile::Create(const QString& fileName)
{
    // On a failed Load the record is dropped and only the status is returned; with no file at the
    // path the record keeps the values it was constructed with.
    auto record = std::make_unique<TRDPFile>(fileName);
    if (QFile::exists(fileName)) {
        if (TStatus status = record->Load(); !status)
            return status;
    }
    return record;
}

void TRDPFile::SetDefaults()
{
    // Values come from the table, not from the header initializers; the TagList row has no field,
    // so Tags is cleared after the loop.
    for (const KeyRow& row : kKeys) {
        if (row.intField)
            this->*row.intField = row.defaultValue;
        else if (row.textField)
            (this->*row.textField).clear();
    }
    Tags.clear();
}

TStatus TRDPFile::Load()
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return TStatus::Failure(QStringLiteral("Cannot read file \"%1\": %2").arg(FileName, file.errorString()));
    // The size is checked first so an oversized file costs nothing, and reading stops one byte past the limit
    // so a file that grows meanwhile (or a device that never ends) cannot cost more.
    const auto tooLarge = [this] {
        return TStatus::Failure(QStringLiteral("Cannot read file \"%1\": it is larger than %2 bytes, too large for "
                                               "a connection file")
                                    .arg(FileName)
                                    .arg(MaxFileSize));
    };
    const qint64 expected = file.size();
    if (expected > MaxFileSize)
        return tooLarge();
    // For a 3000-byte file this asks for 3001 bytes; getting all 3001 means the file is longer
    // than it said, so the rest is read up to one byte over MaxFileSize, which the check below
    // then rejects.
    QByteArray bytes = file.read(expected + 1);
    // One byte more than expected: the file grew, or its size is not known beforehand (a device, /proc).
    if (bytes.size() > expected && bytes.size() <= MaxFileSize)
        bytes += file.read(MaxFileSize + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError)
        return TStatus::Failure(QStringLiteral("Cannot read file \"%1\": %2").arg(FileName, file.errorString()));
    if (bytes.size() > MaxFileSize)
        return tooLarge();

    QDateTime created = toSecondResolution(file.fileTime(QFileDevice::FileBirthTime));
    const QDateTime modified = toSecondResolution(file.fileTime(QFileDevice::FileModificationTime));
    // Not every file system records a birth time; the modification time is the best stand-in then.
    if (!created.isValid())
        created = modified;
    // Both stamps are set together or both cleared, so a record never holds one valid time next to
    // an invalid one.
    if (created.isValid() && modified.isValid()) {
        CreationTime = created;
        LastWriteTime = modified;
    } else {
        CreationTime = QDateTime();
        LastWriteTime = QDateTime();
    }
    return LoadFromBytes(bytes);
}

TStatus TRDPFile::LoadFromBytes(const QByteArray& bytes)
{
    // Every field is reset first, so keys missing from the file end at their defaults and nothing
    // from an earlier load survives.
    SetDefaults();
    // Files we write are UTF-16LE; anything else comes out of that pass as one garbled line.
    Lines = splitLines(TTextCodec::decodeUtf16LE(bytes));
    // Only a one-line result is decoded again with TTextCodec::decodeDetected; an empty file gives
    // no lines and skips this, as does any UTF-16LE file of two or more lines.
    if (Lines.size() == 1)
        Lines = splitLines(TTextCodec::decodeDetected(bytes));

    const QHash<QString, int>& index = keyIndex();
    for (const QString& line : std::as_const(Lines)) {
        // The key is the text before the first colon and the value is everything after the second;
        // the type letter between them is not checked. For "full address:s:host:3390" the key is
        // "full address" and the value is "host:3390".
        const qsizetype first = line.indexOf(u':');
        if (first < 0)
            continue;
        const qsizetype second = line.indexOf(u':', first + 1);
        if (second < 0)
            continue;
        // Keys match in any letter case but not with blanks around them, so " port" is not "port".
        // A line with an unknown key is skipped for the fields but stays in Lines.
        const auto found = index.constFind(TAscii::lower(QStringView(line).first(first)));
        if (found == index.cend())
            continue;
        const KeyRow& row = kKeys[found.value()];
        const QStringView value = QStringView(line).sliced(second + 1);
        // A key that appears twice ends with its last value.
        switch (row.type) {
        case KeyType::Text:
            this->*row.textField = value.toString();
            break;
        case KeyType::TagList:
            Tags = TextToTags(value.toString());
            break;
        case KeyType::Integer: {
            const std::optional<int> number = parseInteger(value);
            // The load stops at the first bad number: fields from earlier lines keep their new
            // values, and the rest keep their defaults.
            if (!number) {
                return TStatus::Failure(QStringLiteral("Invalid number \"%1\" for key \"%2\" in file \"%3\"")
                                            .arg(value.toString(), QLatin1String(row.key), FileName));
            }
            this->*row.intField = *number;
            break;
        }
        }
    }
    return {};
}

TStatus TRDPFile::Save()
{
    // LastWriteTime changes whether or not the write that follows succeeds.
    LastWriteTime = QDateTime::currentDateTime();
    return SaveAs(FileName);
}

QByteArray TRDPFile::ToBytes()
{
    // Lines is rebuilt from the fields here, so after ToBytes, and after every SaveAs, GetText
    // shows what was written rather than what was read.
    Lines.clear();
    for (int i = 0; i < KeyCount(); ++i) {
        const KeyRow& row = kKeys[i];
        bool written = false;
        switch (row.type) {
        case KeyType::Text:
            written = !(this->*row.textField).isEmpty();
            break;
        case KeyType::TagList:
            written = !Tags.isEmpty();
            break;
        case KeyType::Integer:
            // An integer is left out only when it holds kUnset, and autoexpand is written even
            // then.
            written = this->*row.intField != kUnset || qstrcmp(row.key, kAlwaysWritten) == 0;
            break;
        }
        if (!written)
            continue;
        const char typeLetter = row.type == KeyType::Integer ? 'i' : 's';
        // Each line is "key:letter:value", with i for integers and s for text and tags, e.g.
        // "port:i:3389" or "username:s:admin".
        Lines.append(QLatin1String(row.key) + u':' + QLatin1Char(typeLetter) + u':' + ValueText(i));
    }
    QString text;
    for (const QString& line : std::as_const(Lines))
        text += line + QLatin1String("\r\n");
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

TStatus TRDPFile::SaveAs(const QString& path)
{
    // The path becomes the record's only once the file is there: a failed rename leaves the record, and
    // everyone who follows its file name, with the file it still has.
    if (TStatus written = TAtomicFile::write(path, ToBytes()); !written)
        return written;
    const QString oldFileName = FileName;
    FileName = path;
    // The observer hears only of a change of path; saving again to the same path notifies no one.
    if (oldFileName != path && m_fileNameObserver)
        m_fileNameObserver(oldFileName);
    return {};
}

// Joins Lines as last read or as last rebuilt by ToBytes; field changes made since then do not
// show until the next ToBytes.
QString TRDPFile::GetText() const
{
    QString text;
    for (const QString& line : Lines)
        text += line + QLatin1String("\r\n");
    return text;
}

QString TRDPFile::GetFolder() const
{
    return TPath::folder(FileName);
}

int TRDPFile::KeyCount()
{
    return int(kKeys.size());
}

// index must lie in 0..KeyCount()-1; it is not checked here.
TRDPFile::KeyInfo TRDPFile::Key(int index)
{
    return {kKeys[index].key, kKeys[index].type};
}

QString TRDPFile::ValueText(int index) const
{
    const KeyRow& row = kKeys[index];
    // A line break in a value would end its line and start another key; the fields may hold one however
    // they were filled (editor, import, multi edit), so the blanks go in here, where every line is made.
    switch (row.type) {
    case KeyType::Text:
        return TSingleLine::flatten(this->*row.textField);
    case KeyType::TagList: {
        // Entry by entry, so that a tag with a break inside gets quoted as one tag with a blank.
        QStringList tags = Tags;
        for (QString& tag : tags)
            tag = TSingleLine::flatten(tag);
        return TagsToText(tags);
    }
    case KeyType::Integer:
        return QString::number(this->*row.intField);
    }
    // Reached only if row.type holds a value outside the enum.
    return {};
}

void TRDPFile::SetFileNameObserver(std::function<void(const QString&)> observer)
{
    m_fileNameObserver = std::move(observer);
}

QString TRDPFile::TagsToText(const QStringList& tags)
{
    // TextToTags splits on the same ';' separator through TDelimitedText.
    return TDelimitedText::join(tags, u';');
}

QStringList TRDPFile::TextToTags(const QString& text)
{
    return TDelimitedText::split(text, u';');
}

// Unlike parseInteger, this neither trims blanks nor reads digits: both " true" and "1" give 0.
int TRDPValue::TextToIntFlag(const QString& text)
{
    return TAscii::upper(text) == QLatin1String("TRUE") ? 1 : 0;
}
