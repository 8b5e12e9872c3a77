/*
 * Maps a session's disconnect reason code to a text and a log level through one constant table
 * searched by value. Codes 1 to 3 are ordinary ends, logged as Disconnecting; code 0 is a Warning;
 * every other listed code is an Error. A code the table lacks gives an empty text and Info.
 */
#include "session/TDisconnectReasons.h"

namespace {
// One table row: the reason code, its Latin-1 text and the level it is logged at.
struct Reason
{
    int code;
    const char* text;
    TLogLevel level;
};

using L = TLogLevel;
// No code appears twice, so the first match in find is the only one; several texts do repeat ("Out
// of memory." for 0x106, 0x206 and 0x306). For example 0x108 is 264, the header's
// ConnectionTimedOut.
constexpr Reason kReasons[] = {
    {0x0, "No information is available.", L::Warning},
    {0x1, "Local disconnection. (Not an error code.)", L::Disconnecting},
    {0x2, "Remote disconnection by user. (Not an error code.)", L::Disconnecting},
    {0x3, "Remote disconnection by server. (Not an error code.)", L::Disconnecting},
    {0x104, "DNS name lookup failure.", L::Error},
    {0x106, "Out of memory.", L::Error},
    {0x108, "Connection timed out.", L::Error},
    {0x204, "Winsock socket connect failure.", L::Error},
    {0x206, "Out of memory.", L::Error},
    {0x208, "\"Host not found\" error.", L::Error},
    {0x304, "Winsock send call failure.", L::Error},
    {0x306, "Out of memory.", L::Error},
    {0x308, "Invalid IP address specified.", L::Error},
    {0x404, "Winsock recv call failure.", L::Error},
    {0x406, "Invalid security data.", L::Error},
    {0x408, "Internal error.", L::Error},
    {0x506, "Invalid encryption method specified.", L::Error},
    {0x508, "DNS lookup failed.", L::Error},
    {0x604, "Failed to find the requested server, device, or host.", L::Error},
    {0x606, "Invalid server security data.", L::Error},
    {0x608, "Internal timer error.", L::Error},
    {0x704, "Timeout occurred.", L::Error},
    {0x706, "Failed to unpack server certificate.", L::Error},
    {0x804, "Bad IP address specified.", L::Error},
    {0x808, "Internal security error.", L::Error},
    {0x904, "Socket closed.", L::Error},
    {0x906, "Internal security error.", L::Error},
    {0x908, "Licensing timeout.", L::Error},
    {0xa06, "Internal security error.", L::Error},
    {0xb06, "Encryption error.", L::Error},
    {0xc06, "Decryption error.", L::Error},
};

// A linear scan of the table; the returned pointer points into the static array and stays valid
// for the program's lifetime.
const Reason* find(int code)
{
    for (const Reason& reason : kReasons) {
        if (reason.code == code)
            return &reason;
    }
    return nullptr;
}
} // namespace

QString TDisconnectReasons::Text(int code)
{
    const Reason* reason = find(code);
    return reason ? QString::fromLatin1(reason->text) : QString();
}

TLogLevel TDisconnectReasons::Level(int code)
{
    const Reason* reason = find(code);
    // Code 5, for instance, is not in the table and is logged as Info.
    return reason ? reason->level : TLogLevel::Info;
}
