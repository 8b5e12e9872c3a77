// Settings files are edited by hand and by other programs. Any content must load; each section lists what its
// keys read; and keys and values taken from user data (connection names, task names, paths) must read back
// exactly as written once the file is saved and read again.
#include "TFuzzInput.h"
#include "persist/TIniFile.h"
#include "support/TDateFormat.h"
#include "support/TSingleLine.h"
#include "support/TTextCodec.h"

#include <QHash>

namespace {
const QString kWritten = QStringLiteral("Fuzz Written");

/// The section names of the headers in the text, as the reader splits lines.
QStringList headerNames(const QString& text)
{
    QStringList names;
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    for (const QString& line : normalized.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            names.append(trimmed.mid(1, close < 0 ? -1 : close - 1));
        }
    }
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = TFuzzInput::bytes(data, size);
    const QString path = TFuzzInput::scratchFile(QStringLiteral("fuzz.ini"), bytes);
    TIniFile ini(path);
    const TDateFormat dates;

    // Each key's text, value and date as the readers give them; the keys and values found become the data
    // written below, with the roles swapped so that values with "=", "[" or blanks become keys.
    QList<QPair<QString, QString>> toWrite;
    const QStringList sections = headerNames(TTextCodec::decodeDetected(bytes)) + QStringList{QString()};
    for (const QString& section : sections) {
        for (const auto& [key, value] : ini.ReadSectionValues(section)) {
            if (ini.ReadString(section, key, QString()) != value) {
                TFuzzInput::fail("a listed key reads another value",
                                 QStringLiteral("[%1] %2").arg(TFuzzInput::visible(section), TFuzzInput::visible(key)));
            }
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadDate(section, key, dates);
            if (toWrite.size() < 64)
                toWrite.append({value, key});
        }
    }

    ini.BeginUpdate();
    QHash<QString, QPair<QString, QString>> expected; // folded key -> key, value; the later write wins
    for (const auto& [key, value] : toWrite) {
        (void)ini.WriteString(kWritten, key, value);
        expected.insert(key.toCaseFolded(), {key, TSingleLine::flatten(value).left(TIniFile::MaxValueLength)});
    }
    if (const TStatus status = ini.EndUpdate(); !status)
        TFuzzInput::fail("the settings file could not be written", status.error());

    const TIniFile reread(path);
    for (const auto& [key, value] : std::as_const(expected)) {
        const QString got = reread.ReadString(kWritten, key, QStringLiteral("(missing)"));
        if (got != value) {
            TFuzzInput::fail("a key or value did not read back as written",
                             QStringLiteral("key %1\nwritten %2\nread %3")
                                 .arg(TFuzzInput::visible(key), TFuzzInput::visible(value), TFuzzInput::visible(got)));
        }
    }
    return 0;
}
