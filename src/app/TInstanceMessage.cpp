/*
 * Builds and judges the one message a later start sends. Encode writes the marker, a four-byte
 * big-endian length and the UTF-8 path. Decode is called again on everything received so far and
 * stays Incomplete until the whole message is there.
 */
#include "TInstanceMessage.h"

#include <QStringDecoder>
#include <QtEndian>

QByteArray TInstanceMessage::Encode(const QString& path)
{
    const QByteArray payload = path.toUtf8();
    QByteArray message = Magic.toByteArray();
    char length[4];
    // Big-endian whatever the machine: an 11-byte path gives the bytes 00 00 00 0B.
    qToBigEndian(quint32(payload.size()), length);
    message.append(length, 4);
    message.append(payload);
    return message;
}

TInstanceMessage::TDecoded TInstanceMessage::Decode(const QByteArray& received)
{
    const TDecoded invalid{State::Invalid, {}};
    // The marker is checked byte by byte as it comes: a client speaking something else is dropped at once.
    const qsizetype markerBytes = std::min(received.size(), Magic.size());
    // Only the prefix received so far is compared: "VL" still passes, while "VX" is refused at
    // once.
    if (QByteArrayView(received).first(markerBytes) != Magic.first(markerBytes))
        return invalid;
    if (received.size() < HeaderSize)
        return {};
    const quint32 length = qFromBigEndian<quint32>(received.constData() + Magic.size());
    if (length > quint32(MaxPayload))
        return invalid;
    const qsizetype total = HeaderSize + qsizetype(length);
    if (received.size() < total)
        return {};
    // One message per client: with a length of 11 the total is 19 bytes, and a 20th byte makes it
    // invalid.
    if (received.size() > total)
        return invalid;

    const QByteArrayView payload = QByteArrayView(received).sliced(HeaderSize);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8.decode(payload);
    // An empty path stays valid: it is the request of a start without a file.
    if (utf8.hasError() || path.contains(QChar(u'\0')) || (!path.isEmpty() && !path.startsWith(u'/')))
        return invalid;
    return {State::Complete, path};
}
