#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// The one message a later start sends to the running Velmora: "VLM1", the payload's length as four bytes
/// (big-endian), then the payload, an absolute path in UTF-8 or nothing. The running program reads it from
/// any local client of the user, so the reader accepts nothing but exactly that and never waits for more
/// than the bound.
namespace TInstanceMessage {
inline constexpr QByteArrayView Magic = "VLM1";
inline constexpr qsizetype HeaderSize = 8;
/// Far beyond any path the system can open.
inline constexpr qsizetype MaxPayload = 16 * 1024;
/// The answer of the running program once it took the request.
inline constexpr char Taken = '\x01';

QByteArray Encode(const QString& path);

enum class State { Incomplete, Complete, Invalid };
struct TDecoded
{
    State Kind = State::Incomplete;
    /// The path of a complete message; empty when the later start had no file.
    QString Path;
};
/// Judges what arrived so far. Invalid as soon as the bytes cannot become a message: another start marker,
/// a length beyond the bound, bytes after the payload, a payload that is not UTF-8, holds a NUL or is not
/// an absolute path.
TDecoded Decode(const QByteArray& received);
} // namespace TInstanceMessage
