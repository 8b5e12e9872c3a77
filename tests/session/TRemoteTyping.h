#pragma once

#include "session/TMsRdpClient5.h"

#include <QString>
#include <QTest>

/// Types lower-case letters, "-", Tab and Enter on the remote keyboard by their US scancodes, as a user at
/// the server's logon screen would.
inline void typeOnServer(TMsRdpClient5& client, const QString& keys)
{
    static const QString rows[] = {QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"),
                                   QStringLiteral("zxcvbnm")};
    static const quint16 rowStart[] = {0x10, 0x1E, 0x2C};
    for (const QChar c : keys) {
        quint16 scancode = 0;
        if (c == u'-')
            scancode = 0x0C;
        else if (c == u'\t')
            scancode = 0x0F;
        else if (c == u'\n')
            scancode = 0x1C;
        for (int r = 0; r < 3 && scancode == 0; ++r) {
            const qsizetype at = rows[r].indexOf(c);
            if (at >= 0)
                scancode = quint16(rowStart[r] + at);
        }
        client.SendKey(scancode, false, true);
        client.SendKey(scancode, false, false);
        QTest::qWait(20);
    }
}
