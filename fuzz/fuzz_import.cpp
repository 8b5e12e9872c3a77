// One target per import format (VELMORA_FUZZ_IMPORT names it). Any document must read without harm, and
// whatever it holds, no entry may name a file outside the connection root folder.
#include "TFuzzInput.h"
#include "core/TFolderFiles.h"
#include "core/TRDPFile.h"
#include "core/import/TImportFormat.h"
#include "core/import/TImportWriter.h"

namespace {
// True only for one path component: not empty, neither "." nor "..", and without "/"; "a/b" and
// ".." are refused.
bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Function-local statics: the format and the root are set up with the first input and reused
    // for every later one.
    static const TImportFormat::Kind kind = *TImportFormat::FromName(QStringLiteral(VELMORA_FUZZ_IMPORT));
    static const QString root = QStringLiteral("/velmora-fuzz/root");
    const TImportDocument document =
        TImportFormat::Parse(kind, TFuzzInput::bytes(data, size), QStringLiteral("fuzz." VELMORA_FUZZ_IMPORT));
    // Counts every entry from 1, refused ones included, and that number is the row handed to
    // Apply.
    int row = 0;
    for (const TImportEntry& entry : document.Entries) {
        ++row;
        // Each column's text is read only so that its code runs on this input; the results are
        // discarded.
        for (int column = 0; column < TImportEntry::ColumnCount; ++column)
            (void)entry.Text(column);
        if (entry.Refused)
            continue;
        bool plain = plainName(entry.Name);
        for (const QString& folder : entry.Folders)
            plain = plain && plainName(folder);
        // The path is built from the same folder path the writer uses; a name or folder that is
        // not plain, or a path that leaves the root, stops the run.
        const QString target = TImportWriter::FolderPath(root, entry) + u'/' + entry.Name + QStringLiteral(".rdp");
        if (!plain || !TFolderFiles::IsInside(root, target))
            TFuzzInput::fail("an imported entry names a file outside its folder", TFuzzInput::visible(target));
        TRDPFile record;
        if (TImportWriter::Apply(entry, row, record))
            (void)record.ToBytes();
    }
    return 0;
}
