#pragma once

#include <QByteArray>
#include <QString>

/// Text as the clipboard channel carries it: lines end in CR LF and the text ends in a NUL, while local
/// applications expect LF. Replies of other clients are taken as they come: everything after the first
/// NUL is ignored, and an odd last byte of UTF-16 text is dropped.
class TClipboardText
{
public:
    /// CF_UNICODETEXT: UTF-16LE.
    static QByteArray EncodeUnicode(const QString& text);
    static QString DecodeUnicode(const QByteArray& bytes);
    /// CF_TEXT: the Windows-1252 code page; characters it lacks become "?".
    static QByteArray EncodeAnsi(const QString& text);
    static QString DecodeAnsi(const QByteArray& bytes);

private:
    static QString toWire(const QString& text);
    static QString fromWire(QString text);
};
