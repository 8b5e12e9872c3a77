// The event log file is read at every start: any content must load, and what was loaded must survive the
// save at the end of the run entry for entry.
#include "TFuzzInput.h"
#include "persist/TEventLog.h"
#include "support/TSingleLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = TFuzzInput::scratchFile(QStringLiteral("qvrd.log"), TFuzzInput::bytes(data, size));
    TEventLog log;
    (void)log.LoadLog(path);
    const QString saved = TFuzzInput::scratchPath(QStringLiteral("saved.log"));
    if (const TStatus status = log.SaveLog(saved); !status)
        TFuzzInput::fail("the log could not be saved", status.error());
    TEventLog reread;
    (void)reread.LoadLog(saved);
    QList<TLogEntry> expected = log.Entries();
    for (TLogEntry& entry : expected) {
        for (QString* field : {&entry.Timestamp, &entry.Server, &entry.Message, &entry.Details})
            *field = TSingleLine::flatten(*field);
    }
    if (reread.Entries() != expected) {
        TFuzzInput::fail("the log changed on save and reload",
                         QStringLiteral("%1 entries read, %2 after save and reload")
                             .arg(expected.size())
                             .arg(reread.Entries().size()));
    }
    return 0;
}
