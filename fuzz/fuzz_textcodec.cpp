// Every text file other programs hand us goes through this decoding first.
#include "TFuzzInput.h"
#include "support/TTextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = TFuzzInput::bytes(data, size);
    const QString detected = TTextCodec::decodeDetected(bytes);
    // Whatever the bytes, the text is well-formed, so that any writer can write it.
    for (const QString& text : {detected, TTextCodec::decodeUtf16LE(bytes)}) {
        if (!text.isValidUtf16())
            TFuzzInput::fail("decoding gives a lone surrogate", TFuzzInput::visible(text));
    }
    // One character per byte is what makes the fallback safe for any input.
    if (TTextCodec::decodeWindows1252(bytes).size() != bytes.size())
        TFuzzInput::fail("Windows-1252 decoding does not give one character per byte", QString());
    // Text we write as UTF-8 with a byte-order mark must read back exactly as written.
    const QByteArray written = QByteArray("\xEF\xBB\xBF") + detected.toUtf8();
    if (TTextCodec::decodeDetected(written) != detected)
        TFuzzInput::fail("UTF-8 with a byte-order mark does not read back", TFuzzInput::visible(detected));
    return 0;
}
