#pragma once

#include "support/TResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

/// The export's separated text: one line per connection, every value followed by the separator, no quoting,
/// each line ended by CR LF.
namespace TExportFormat {
/// The table to export: the entry list's column captions and its ticked rows (one text per column) in the
/// list's order, and the ticked field names in the field list's order.
struct TTable
{
    QStringList Columns;
    QList<QStringList> Rows;
    QStringList Fields;
};

/// With `captions`, first the field names, each followed by the separator (also when no field is ticked:
/// the line is then empty). Then per row the values of the fields, each followed by the separator; a field
/// that names no column adds nothing to a row, and a row that comes out empty is left out.
QString Text(const TTable& table, bool captions, const QString& separator);
/// The bytes of the CSV file: UTF-8 without byte-order mark, every CR, LF or CR LF written as CR LF.
QByteArray CsvBytes(const QString& text);
/// Creates or replaces the file (atomically) with `CsvBytes`; a relative name is taken from the current
/// folder. The message names the file.
TStatus WriteCsv(const QString& fileName, const QString& text);
} // namespace TExportFormat
