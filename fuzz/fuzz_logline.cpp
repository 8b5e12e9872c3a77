// One line of the event log: any line must parse without harm, and an entry written as a line must read back
// as that entry, line breaks inside fields aside (the writer turns them into blanks).
#include "TFuzzInput.h"
#include "persist/TLogFileFormat.h"
#include "support/TSingleLine.h"

namespace {
QString describe(const TLogEntry& e)
{
    return QStringList{e.Level ? TLogFileFormat::LevelWord(*e.Level) : QStringLiteral("(none)"),
                       TFuzzInput::visible(e.Timestamp), TFuzzInput::visible(e.Server), TFuzzInput::visible(e.Message),
                       TFuzzInput::visible(e.Details)}
        .join(QStringLiteral(" | "));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromUtf8(TFuzzInput::bytes(data, size));
    const std::optional<TLogEntry> entry = TLogFileFormat::ParseLine(line);
    if (!entry)
        return 0;
    TLogEntry expected = *entry;
    for (QString* field : {&expected.Timestamp, &expected.Server, &expected.Message, &expected.Details})
        *field = TSingleLine::flatten(*field);
    const QString written = TLogFileFormat::FormatLine(*entry);
    const std::optional<TLogEntry> reread = TLogFileFormat::ParseLine(written);
    if (!reread || *reread != expected) {
        TFuzzInput::fail("a log entry does not read back as written",
                         QStringLiteral("entry   %1\nline    %2\nread as %3")
                             .arg(describe(expected), TFuzzInput::visible(written),
                                  reread ? describe(*reread) : QStringLiteral("(no entry)")));
    }
    return 0;
}
