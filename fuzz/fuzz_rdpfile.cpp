// Connection files arrive from mail, shares and downloads. Reading one must never crash, and what is read must
// survive a save: the saved bytes read back to the same value for every key that is set.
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
        // -1 is the file format's "not set": such a key is not written and reads back as its default.
        if (TRDPFile::Key(i).type == TRDPFile::KeyType::Integer && record.ValueText(i) == QLatin1String("-1"))
            continue;
        if (record.ValueText(i) != reread.ValueText(i)) {
            TFuzzInput::fail("a value changed on save",
                             QStringLiteral("key %1: read %2, after save %3")
                                 .arg(QLatin1String(TRDPFile::Key(i).key), TFuzzInput::visible(record.ValueText(i)),
                                      TFuzzInput::visible(reread.ValueText(i))));
        }
    }
    return 0;
}
