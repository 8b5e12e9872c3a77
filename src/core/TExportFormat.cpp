/*
 * Turns a table of connection texts into separated text and writes it as a CSV file. Text picks
 * each ticked field's column and joins the values, CsvBytes makes every line end CR LF and encodes
 * the text as UTF-8, and WriteCsv hands those bytes to an atomic write under the absolute file
 * path.
 */
#include "TExportFormat.h"

#include "support/TAtomicFile.h"

#include <QFileInfo>

namespace {
const QLatin1String kLineEnd("\r\n");
} // namespace

QString TExportFormat::Text(const TTable& table, bool captions, const QString& separator)
{
    QString text;
    if (captions) {
        for (const QString& field : table.Fields)
            text += field + separator;
        text += kLineEnd;
    }
    // Each field is matched to a column position once, by caption. Fields Name, Host over columns
    // Host, Name, Port give positions 1, 0, so row h, n, p with separator ";" becomes "n;h;" plus
    // CR LF; a row too short for a position adds an empty value.
    QList<int> columns;
    for (const QString& field : table.Fields) {
        const int column = int(table.Columns.indexOf(field));
        if (column >= 0)
            columns.append(column);
    }
    for (const QStringList& row : table.Rows) {
        QString line;
        for (const int column : std::as_const(columns))
            line += row.value(column) + separator;
        if (!line.isEmpty())
            text += line + kLineEnd;
    }
    return text;
}

QByteArray TExportFormat::CsvBytes(const QString& text)
{
    QString normalised;
    normalised.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            normalised += kLineEnd;
        } else if (c == u'\n') {
            normalised += kLineEnd;
        } else {
            normalised += c;
        }
    }
    return normalised.toUtf8();
}

TStatus TExportFormat::WriteCsv(const QString& fileName, const QString& text)
{
    return TAtomicFile::write(QFileInfo(fileName).absoluteFilePath(), CsvBytes(text));
}
