// A connection's tags are one text split into a list; the list written back as text must split into the same
// list, or every save would change the tags.
#include "TFuzzInput.h"
#include "core/TRDPFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList tags = TRDPFile::TextToTags(QString::fromUtf8(TFuzzInput::bytes(data, size)));
    const QString text = TRDPFile::TagsToText(tags);
    const QStringList again = TRDPFile::TextToTags(text);
    if (again != tags) {
        QStringList shown;
        for (const QString& tag : tags)
            shown.append(TFuzzInput::visible(tag));
        QStringList shownAgain;
        for (const QString& tag : again)
            shownAgain.append(TFuzzInput::visible(tag));
        TFuzzInput::fail("tags change when written and read again",
                         QStringLiteral("tags [%1], text %2, read again [%3]")
                             .arg(shown.join(u','), TFuzzInput::visible(text), shownAgain.join(u',')));
    }
    return 0;
}
