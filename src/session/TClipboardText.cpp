/*
 * Converts clipboard text between local strings and the two wire forms, UTF-16LE and Windows-1252.
 * The encoders first make line ends CR LF and append a NUL, and the decoders stop at the first NUL
 * and turn CR LF back into LF. A lone CR passes through unchanged.
 */
#include "TClipboardText.h"

#include "support/TTextCodec.h"

#include <QHash>

QString TClipboardText::toWire(const QString& text)
{
    QString wire = text;
    // Text that already holds CR LF keeps one CR per line.
    wire.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Example: "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    wire.replace(u'\n', QStringLiteral("\r\n"));
    return wire;
}

QString TClipboardText::fromWire(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QByteArray TClipboardText::EncodeUnicode(const QString& text)
{
    const QString wire = toWire(text);
    QByteArray bytes;
    bytes.reserve((wire.size() + 1) * 2);
    for (const QChar c : wire) {
        // Low byte first for each UTF-16 unit: "hi" gives 68 00 69 00, then the 00 00 terminator,
        // 6 bytes in all.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

QString TClipboardText::DecodeUnicode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // The condition reads only whole pairs, so an odd last byte is never read.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return fromWire(std::move(text));
}

QByteArray TClipboardText::EncodeAnsi(const QString& text)
{
    // The code page is Latin-1 but for 0x80..0x9F, which hold typographic characters (the euro sign, quotes).
    static const QHash<char16_t, char> upper = [] {
        // Built once, on the first call. Bytes that the codec does not decode to exactly one
        // character are left out of the map.
        QHash<char16_t, char> map;
        for (int byte = 0x80; byte <= 0x9F; ++byte) {
            const QString decoded = TTextCodec::decodeWindows1252(QByteArray(1, char(byte)));
            if (decoded.size() == 1)
                map.insert(decoded[0].unicode(), char(byte));
        }
        return map;
    }();
    const QString wire = toWire(text);
    QByteArray bytes;
    bytes.reserve(wire.size() + 1);
    for (const QChar c : wire) {
        const char16_t unit = c.unicode();
        if (const auto found = upper.constFind(unit); found != upper.constEnd())
            bytes.append(*found);
        else if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
            bytes.append(char(unit));
        else
            bytes.append('?');
    }
    bytes.append('\0');
    return bytes;
}

QString TClipboardText::DecodeAnsi(const QByteArray& bytes)
{
    // Without a NUL the whole array is decoded.
    const qsizetype nul = bytes.indexOf('\0');
    return fromWire(TTextCodec::decodeWindows1252(nul >= 0 ? bytes.left(nul) : bytes));
}
