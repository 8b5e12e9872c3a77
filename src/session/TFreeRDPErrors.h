#pragma once

#include <QtGlobal>

/// How a session ended, as far as the client knows.
struct TSessionEnd
{
    quint32 LastError = 0; ///< FreeRDP's last error: class << 16 | code
    quint32 ErrorInfo = 0; ///< the server's error info, 0 when it sent none
    bool OwnDisconnect = false;
    bool TimedOut = false;
    bool WasConnected = false;
};

/// The one place where FreeRDP's errors become the disconnect reason codes the rest of the program knows.
namespace TFreeRDPErrors {
int DisconnectReason(const TSessionEnd& end);
/// Whether the error is a logon failure (wrong password, locked account…), reported before the disconnect.
bool IsLogonFailure(quint32 lastError);
/// The codes of a logon failure, as the server's logon error notification numbers them.
inline constexpr int LogonFailedBadPassword = 0;
inline constexpr int LogonFailedUpdatePassword = 1;
inline constexpr int LogonFailedOther = 2;
/// The logon error code of a logon failure found while connecting (see IsLogonFailure).
int LogonErrorCode(quint32 lastError);
} // namespace TFreeRDPErrors
