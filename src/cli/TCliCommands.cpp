/*
 * Runs the command-line tool. run matches the first word and passes the rest to show, rewrite,
 * scan, import or export. Each of these writes its results to `out` and its problems to `err`, and
 * returns 0 or 1. Scan, import and export fill the same list and tree the window uses through
 * TFolderScanner. Import writes files through TImportWriter, and export lays out the overview's
 * columns through TExportFormat.
 */
#include "TCliCommands.h"

#include "core/TExportFormat.h"
#include "core/TFolderScanner.h"
#include "core/TOverviewColumns.h"
#include "core/TQVRDElement.h"
#include "core/TQVRDElementList.h"
#include "core/TRDPFile.h"
#include "core/TServerTreeModel.h"
#include "core/import/TImportFormat.h"
#include "core/import/TImportNames.h"
#include "core/import/TImportWriter.h"
#include "support/TDateFormat.h"
#include "support/TDirListing.h"
#include "support/TPath.h"
#include "support/TSingleLine.h"

#include <QDir>

#include <QFileInfo>

namespace {
// Printed for any unknown command and for arguments a command cannot use.
const char* const kUsage =
    "usage: velmora-cli show FILE | rewrite FILE | scan ROOT\n"
    "       | import rts|rtsz|rdg|mremoteng|remmina FILE ROOT [--dry-run] [--override]\n"
    "       | export ROOT [--fields NAME,...] [--separator TEXT] [--no-captions] [--output FILE]";

/// The connections below the root as the window would list them.
struct TScannedRoot
{
    // List and Tree are members, so they are built before the constructor body fills them. The
    // scan's errors are dropped here.
    TQVRDElementList List;
    TServerTreeModel Tree;
    explicit TScannedRoot(const QString& root)
    {
        TFolderScanner scanner(List, Tree);
        (void)scanner.RefreshConnections(root);
    }
};

// Fails when the path is missing or is not a folder, such as an ordinary file.
TStatus checkRoot(const QString& root)
{
    if (!QFileInfo(root).isDir())
        return TStatus::Failure(QStringLiteral("The connection folder \"%1\" does not exist.").arg(root));
    return {};
}

TExpected<std::unique_ptr<TRDPFile>> readExisting(const QString& fileName)
{
    // A missing path or a folder fails here with its own message before TRDPFile::Create is tried.
    if (!QFileInfo(fileName).isFile())
        return TStatus::Failure(QStringLiteral("Cannot read file \"%1\": no such file").arg(fileName));
    return TRDPFile::Create(fileName);
}

// Walks the tree depth first. A node whose number is 0 is printed as a folder with a trailing "/",
// and its children are indented two more spaces. Any other node prints its number: at depth 1 that
// gives "  web #3".
void printTree(const TServerTreeModel& tree, const QModelIndex& parent, int depth, QTextStream& out)
{
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex index = tree.index(row, 0, parent);
        const QString indent(depth * 2, u' ');
        const QString text = index.data().toString();
        const int number = index.data(TTreeModel::NodeDataRole).toInt();
        if (number == 0) {
            out << indent << text << "/\n";
            printTree(tree, index, depth + 1, out);
        } else {
            out << indent << text << " #" << number << '\n';
        }
    }
}
} // namespace

// show, rewrite and scan take exactly one argument each, so "show a b" ends in the usage line.
// import and export get everything after their name.
int TCliCommands::run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() == 2 && arguments[0] == QLatin1String("show"))
        return show(arguments[1], out, err);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("rewrite"))
        return rewrite(arguments[1], err);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("scan"))
        return scan(arguments[1], out, err);
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("import"))
        return importDocument(arguments.mid(1), out, err);
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("export"))
        return exportConnections(arguments.mid(1), out, err);
    err << kUsage << '\n';
    return 1;
}

int TCliCommands::show(const QString& fileName, QTextStream& out, QTextStream& err)
{
    auto record = readExisting(fileName);
    if (!record) {
        err << record.error() << '\n';
        return 1;
    }
    // One key=value line for every key, in TRDPFile's own key order.
    for (int i = 0; i < TRDPFile::KeyCount(); ++i)
        out << TRDPFile::Key(i).key << '=' << record.value()->ValueText(i) << '\n';
    return 0;
}

int TCliCommands::rewrite(const QString& fileName, QTextStream& err)
{
    auto record = readExisting(fileName);
    if (!record) {
        err << record.error() << '\n';
        return 1;
    }
    // The record is saved over the file it was read from, so the file takes the form TRDPFile
    // writes.
    if (TStatus status = record.value()->SaveAs(fileName); !status) {
        err << status.error() << '\n';
        return 1;
    }
    return 0;
}

int TCliCommands::scan(const QString& rootFolder, QTextStream& out, QTextStream& err)
{
    // The window creates a missing root and shows it empty; here a wrong path must not pass for an empty
    // catalogue in a script.
    if (TStatus status = checkRoot(rootFolder); !status) {
        err << status.error() << '\n';
        return 1;
    }
    // A folder that exists but cannot be listed fails, so it is never shown as an empty catalogue.
    if (const QString error = TDirListing::listError(rootFolder); !error.isEmpty()) {
        err << QStringLiteral("Cannot read the connection folder \"%1\": %2").arg(rootFolder, error) << '\n';
        return 1;
    }
    TQVRDElementList list;
    TServerTreeModel tree;
    TFolderScanner scanner(list, tree);
    // Files that could not be read are reported on `err`, but the exit code stays 0 and the tree
    // shows what was read.
    const QList<TScanError> errors = scanner.RefreshConnections(rootFolder);
    printTree(tree, {}, 0, out);
    for (const TScanError& error : errors)
        err << error.Message << '\n';
    return 0;
}

int TCliCommands::importDocument(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList positional;
    bool dryRun = false;
    bool replace = false;
    // The flags may come anywhere. The other words, in order, are the format name, the document
    // and the root.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--dry-run"))
            dryRun = true;
        else if (argument == QLatin1String("--override"))
            replace = true;
        else
            positional.append(argument);
    }
    // Exactly three positional words and a known format name are needed; anything else gets the
    // usage line.
    const std::optional<TImportFormat::Kind> kind =
        positional.size() == 3 ? TImportFormat::FromName(positional[0]) : std::nullopt;
    if (!kind) {
        err << kUsage << '\n';
        return 1;
    }
    // The root is made absolute and cleaned, and its trailing delimiter is dropped, so relative
    // can cut the root plus one separator. With the root /data/conn, /data/conn/web/a.rdp gives
    // web/a.rdp.
    const QString root = TPath::withoutTrailingDelimiter(QDir::cleanPath(QFileInfo(positional[2]).absoluteFilePath()));
    if (TStatus usable = checkRoot(root); !usable) {
        err << usable.error() << '\n';
        return 1;
    }
    const TImportDocument document = TImportFormat::Read(*kind, positional[1]);
    // Unlike the wizard, nobody looks at a half-read list here: nothing is written.
    if (!document.Error.isEmpty()) {
        err << TSingleLine::flatten(document.Error) << '\n';
        return 1;
    }
    // The addresses of every connection already under the root. The block ends the scan's list and
    // tree before any file is written.
    QSet<QString> known;
    {
        const TScannedRoot scanned(root);
        for (int i = 0; i < scanned.List.Count(); ++i)
            known.insert(scanned.List.At(i)->RdpFile().FullAddress);
    }
    const auto relative = [&root](const QString& path) { return path.mid(root.size() + 1); };
    int written = 0;
    int replaced = 0;
    int skipped = 0;
    // Rows are counted from 1, and that number is what the writer receives.
    for (int row = 1; row <= document.Entries.size(); ++row) {
        const TImportEntry& entry = document.Entries[row - 1];
        if (entry.Refused) {
            out << "refused: " << TSingleLine::flatten(entry.Note) << '\n';
            ++skipped;
            continue;
        }
        // An entry is skipped when TImportNames::HostKey of its host equals a FullAddress already
        // found under the root.
        if (known.contains(TImportNames::HostKey(entry.Host))) {
            out << "skipped, known server: " << TSingleLine::flatten(entry.Host) << '\n';
            ++skipped;
            continue;
        }
        QString target;
        // Only Plan fills `target`. After Write, the target is asked for separately below.
        const TExpected<TImportWriter::TOutcome> outcome = dryRun
                                                               ? TImportWriter::Plan(root, entry, row, replace, target)
                                                               : TImportWriter::Write(root, entry, row, replace);
        // The first failure ends the import with 1; files written for earlier rows stay on disk.
        if (!outcome) {
            err << TSingleLine::flatten(outcome.error()) << '\n';
            return 1;
        }
        if (!dryRun)
            target = TImportWriter::TargetPath(root, entry);
        switch (outcome.value()) {
        case TImportWriter::TOutcome::Written:
            out << (dryRun ? "would write: " : "written: ") << relative(target) << '\n';
            ++written;
            break;
        case TImportWriter::TOutcome::Replaced:
            out << (dryRun ? "would replace: " : "replaced: ") << relative(target) << '\n';
            ++replaced;
            break;
        case TImportWriter::TOutcome::Skipped:
            out << "skipped, file exists: " << relative(target) << '\n';
            ++skipped;
            break;
        // Counted as skipped, without a line of its own.
        case TImportWriter::TOutcome::Refused:
            ++skipped;
            break;
        }
    }
    // For example, a dry run prints "would write 2 new, 0 replaced, 1 skipped".
    out << (dryRun ? "would write " : "") << written << " new, " << replaced << " replaced, " << skipped
        << " skipped\n";
    return 0;
}

int TCliCommands::exportConnections(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QString root;
    QString output;
    QString separator = QStringLiteral(";");
    bool captions = true;
    std::optional<QStringList> fields;
    // An option that takes a value uses the next word only when there is one. A trailing
    // "--output" starts with "--", so it falls through to the usage line.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--no-captions")) {
            captions = false;
        } else if (argument == QLatin1String("--separator") && hasValue) {
            separator = arguments[++i];
        } else if (argument == QLatin1String("--output") && hasValue) {
            output = arguments[++i];
        } else if (argument == QLatin1String("--fields") && hasValue) {
            // Empty names are dropped, so "a,,b" gives a and b.
            fields = arguments[++i].split(u',', Qt::SkipEmptyParts);
        } else if (root.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            root = argument;
        } else {
            err << kUsage << '\n';
            return 1;
        }
    }
    if (root.isEmpty()) {
        err << kUsage << '\n';
        return 1;
    }
    // Normalised like the import root, so both commands read the same folder for the same
    // argument.
    root = TPath::withoutTrailingDelimiter(QDir::cleanPath(QFileInfo(root).absoluteFilePath()));
    if (TStatus usable = checkRoot(root); !usable) {
        err << usable.error() << '\n';
        return 1;
    }
    TExportFormat::TTable table;
    // The field names are the overview's captions. They must match exactly, because contains
    // compares case-sensitively.
    for (int column = 0; column < TOverviewColumns::Count; ++column)
        table.Columns.append(TOverviewColumns::Caption(column));
    if (fields) {
        for (const QString& field : std::as_const(*fields)) {
            if (!table.Columns.contains(field)) {
                err << "Unknown field \"" << field << "\"; the fields are " << table.Columns.join(QStringLiteral(", "))
                    << ".\n";
                return 1;
            }
        }
        table.Fields = *fields;
    } else {
        // The columns the overview shows at first.
        table.Fields = table.Columns;
        // Every caption except the file name's column.
        table.Fields.removeAll(TOverviewColumns::Caption(TOverviewColumns::Filename));
    }
    const TScannedRoot scanned(root);
    const TDateFormat dates;
    // Every row holds the text of all columns in column order; the table's Fields choose which of
    // them are written.
    for (int i = 0; i < scanned.List.Count(); ++i) {
        QStringList cells;
        for (int column = 0; column < TOverviewColumns::Count; ++column)
            cells.append(TOverviewColumns::Text(*scanned.List.At(i), column, root, dates));
        table.Rows.append(cells);
    }
    // Without --output the text goes to `out`; otherwise WriteCsv writes it to the named file, and
    // a failure there ends the command with 1.
    const QString text = TExportFormat::Text(table, captions, separator);
    if (output.isEmpty()) {
        out << text;
        return 0;
    }
    if (TStatus written = TExportFormat::WriteCsv(output, text); !written) {
        err << written.error() << '\n';
        return 1;
    }
    return 0;
}
