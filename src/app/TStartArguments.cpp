/*
 * Picks the single connection file from the words left after Qt's options and turns it into an
 * absolute, cleaned path, or fails with the usage line appended.
 */
#include "TStartArguments.h"

#include <QDir>
#include <QUrl>

TExpected<TStartArguments::TFile> TStartArguments::FileArgument(const QStringList& arguments, const QString& currentDir)
{
    QStringList files;
    for (const QString& argument : arguments) {
        if (!argument.isEmpty() && !argument.startsWith(u'-'))
            files.append(argument);
    }
    if (files.size() > 1)
        return TStatus::Failure(QStringLiteral("Velmora opens one connection file at a time.\n") + Usage());
    if (files.isEmpty())
        return TFile{};
    QString path = files.constFirst();
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path);
        if (!url.isLocalFile())
            return TStatus::Failure(QStringLiteral("\"%1\" is not a local file.\n").arg(path) + Usage());
        path = url.toLocalFile();
    }
    // An absolute path is kept as it is. In /home/u, the path x/../b.rdp becomes /home/u/b.rdp.
    return TFile{QDir::cleanPath(QDir(currentDir).absoluteFilePath(path))};
}

QString TStartArguments::Usage()
{
    return QStringLiteral("usage: velmora [FILE.rdp]");
}
