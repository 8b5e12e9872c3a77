// Connection files arrive from mail, shares and downloads. Reading one must never crash, and what is read must
// survive a save: the saved bytes read back to the same value for every key.
#include "TFuzzInput.h"
#include "core/TRDPFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRDPFile record(QStringLiteral("fuzz.rdp"));
    if (!record.LoadFromBytes(TFuzzInput::bytes(data, size)))
        return 0;
    TRDPFile reread(QStringLiteral("fuzz.rdp"));
    if (const TStatus status = reread.LoadFromBytes(record.ToBytes()); !status)
        TFuzzInput::fail("a saved connection file does not read back", status.error());
    for (int i = 0; i < TRDPFile::KeyCount(); ++i) {
        if (record.ValueText(i) != reread.ValueText(i)) {
            TFuzzInput::fail("a value changed on save",
                             QStringLiteral("key %1: read %2, after save %3")
                                 .arg(QLatin1String(TRDPFile::Key(i).key), TFuzzInput::visible(record.ValueText(i)),
                                      TFuzzInput::visible(reread.ValueText(i))));
        }
    }
    return 0;
}
