#pragma once

#include "support/TResult.h"

#include <QString>

/// Where a connection file handed to the window from outside (the file manager, the command line) belongs.
struct TOpenFileTarget
{
    /// The file lies below the connection root folder: the tree shows it.
    bool InCatalogue = false;
    /// The file's path as the catalogue spells it (the root folder as configured, then the path below it), or
    /// the given path cleaned for a file outside.
    QString Path;

    /// Checks that `path` is an absolute path to a readable `.rdp` file and finds its place. A file reached
    /// through a link to the root folder or one of its files counts as the catalogue's. The messages name the
    /// file and say what is wrong with it.
    static TExpected<TOpenFileTarget> Resolve(const QString& path, const QString& rootFolder);
};
