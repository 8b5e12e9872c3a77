/*
 * Maps FreeRDP's error numbers onto the program's disconnect reasons and logon failure codes.
 * DisconnectReason weighs a TSessionEnd in a fixed order: the client's own disconnect, then the
 * time-out, then the server's error info, and only then FreeRDP's last error. The meaning of that
 * last error can also depend on whether the session was ever connected. IsLogonFailure and
 * LogonErrorCode sort the connect-class errors that come from a refused logon.
 */
#include "TFreeRDPErrors.h"

#include "session/TDisconnectReasons.h"

#include <freerdp/error.h>

namespace R = TDisconnectReasons;

namespace {
// Builds a value in the form FreeRDP's last error takes, with the error class in the upper 16 bits
// and the code in the lower, so the switches below can compare LastError against it directly; a
// class of 2 and a code of 5 would give 0x00020005.
constexpr quint32 connectError(quint32 code)
{
    return quint32(FREERDP_ERROR_CONNECT_CLASS) << 16 | code;
}

// Sorts the server's error info into user, decryption or encryption endings; every value not
// listed falls to the default.
int fromErrorInfo(quint32 info)
{
    switch (info) {
    case ERRINFO_RPC_INITIATED_DISCONNECT_BY_USER:
    case ERRINFO_LOGOFF_BY_USER:
        return R::RemoteByUser;
    case ERRINFO_DECRYPT_FAILED:
    case ERRINFO_DECRYPT_FAILED2:
        return R::DecryptionError;
    case ERRINFO_ENCRYPT_FAILED:
    case ERRINFO_ENCRYPTION_PACKAGE_MISMATCH:
        return R::EncryptionError;
    default:
        // Every other ending the server announces (idle or logon time-outs, another connection, licensing,
        // protocol faults) is the server's decision.
        return R::RemoteByServer;
    }
}
} // namespace

bool TFreeRDPErrors::IsLogonFailure(quint32 lastError)
{
    switch (lastError) {
    case connectError(ERRCONNECT_AUTHENTICATION_FAILED):
    case connectError(ERRCONNECT_PASSWORD_EXPIRED):
    case connectError(ERRCONNECT_PASSWORD_CERTAINLY_EXPIRED):
    case connectError(ERRCONNECT_CLIENT_REVOKED):
    case connectError(ERRCONNECT_ACCOUNT_DISABLED):
    case connectError(ERRCONNECT_PASSWORD_MUST_CHANGE):
    case connectError(ERRCONNECT_LOGON_FAILURE):
    case connectError(ERRCONNECT_WRONG_PASSWORD):
    case connectError(ERRCONNECT_ACCESS_DENIED):
    case connectError(ERRCONNECT_ACCOUNT_RESTRICTION):
    case connectError(ERRCONNECT_ACCOUNT_LOCKED_OUT):
    case connectError(ERRCONNECT_ACCOUNT_EXPIRED):
    case connectError(ERRCONNECT_LOGON_TYPE_NOT_GRANTED):
        return true;
    default:
        return false;
    }
}

// Expects a code that IsLogonFailure accepts; logon errors outside the two groups named here, and
// any non-logon error, give LogonFailedOther.
int TFreeRDPErrors::LogonErrorCode(quint32 lastError)
{
    switch (lastError) {
    case connectError(ERRCONNECT_AUTHENTICATION_FAILED):
    case connectError(ERRCONNECT_LOGON_FAILURE):
    case connectError(ERRCONNECT_WRONG_PASSWORD):
        return LogonFailedBadPassword;
    case connectError(ERRCONNECT_PASSWORD_EXPIRED):
    case connectError(ERRCONNECT_PASSWORD_CERTAINLY_EXPIRED):
    case connectError(ERRCONNECT_PASSWORD_MUST_CHANGE):
        return LogonFailedUpdatePassword;
    default:
        return LogonFailedOther;
    }
}

int TFreeRDPErrors::DisconnectReason(const TSessionEnd& end)
{
    // The checks run in a fixed order: a disconnect the user asked for wins even if the transport
    // failed meanwhile, and a time-out wins over whatever error the aborted connect left.
    if (end.OwnDisconnect)
        return R::LocalDisconnect;
    if (end.TimedOut)
        return R::ConnectionTimedOut;
    // Error info the server sent decides before LastError is looked at.
    if (end.ErrorInfo != 0)
        return fromErrorInfo(end.ErrorInfo);
    switch (end.LastError) {
    // No error was recorded: after a connection the server ended it, and before one the connect
    // never got through.
    case 0:
        return end.WasConnected ? R::RemoteByServer : R::SocketConnectFailure;
    case connectError(ERRCONNECT_CONNECT_CANCELLED):
        return R::LocalDisconnect;
    case connectError(ERRCONNECT_DNS_NAME_NOT_FOUND):
        return R::DnsLookupFailure;
    case connectError(ERRCONNECT_DNS_ERROR):
        return 1288;
    case connectError(ERRCONNECT_CONNECT_FAILED):
    case connectError(ERRCONNECT_CONNECT_UNDEFINED):
    case connectError(ERRCONNECT_PRE_CONNECT_FAILED):
    case connectError(ERRCONNECT_MCS_CONNECT_INITIAL_ERROR):
        return R::SocketConnectFailure;
    // The transport breaking after connecting means a dropped socket; before connecting it means a
    // failed connect.
    case connectError(ERRCONNECT_CONNECT_TRANSPORT_FAILED):
        return end.WasConnected ? R::SocketClosed : R::SocketConnectFailure;
    case connectError(ERRCONNECT_TLS_CONNECT_FAILED):
    case connectError(ERRCONNECT_SECURITY_NEGO_CONNECT_FAILED):
    case connectError(ERRCONNECT_POST_CONNECT_FAILED):
        return R::InternalSecurityError;
    case connectError(ERRCONNECT_NO_OR_MISSING_CREDENTIALS):
        return R::LocalDisconnect;
    default:
        // Logon failures not matched by a case above all share one code.
        if (IsLogonFailure(end.LastError))
            return 2055;
        return end.WasConnected ? R::SocketClosed : R::SocketConnectFailure;
    }
}
