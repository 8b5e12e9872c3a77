#pragma once

#include <QVariant>

/// The two columns of the favorites and the history list: what the entry shows, and its connection file.
namespace TPathColumns {
/// "Caption" and "Path" for the lists' column headers (shown in the debug mode).
inline QVariant HeaderData(int section, Qt::Orientation orientation, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("Caption");
    case 1:
        return QStringLiteral("Path");
    default:
        return {};
    }
}
} // namespace TPathColumns
