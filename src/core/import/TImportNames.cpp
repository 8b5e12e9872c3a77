#include "TImportNames.h"

#include "support/TSingleLine.h"

namespace {
bool special(const QString& name)
{
    return name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..");
}

void addNote(TImportEntry& entry, const QString& note)
{
    entry.Note = entry.Note.isEmpty() ? note : entry.Note + u' ' + note;
}

QString quoted(const QString& text)
{
    return u'"' + TSingleLine::flatten(text) + u'"';
}
} // namespace

QString TImportNames::Plain(const QString& text)
{
    QString plain = text;
    for (QChar& c : plain) {
        if (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127 || TSingleLine::isLineBreak(c))
            c = u' ';
    }
    return plain;
}

void TImportNames::SetName(TImportEntry& entry, const QString& text)
{
    const QString name = Plain(text);
    entry.Name = name;
    if (special(name)) {
        entry.Refused = true;
        addNote(entry,
                text.isEmpty()
                    ? QStringLiteral("The connection has no name; it is not imported.")
                    : QStringLiteral("No connection file can be named %1; it is not imported.").arg(quoted(text)));
        return;
    }
    if (name != text)
        addNote(entry, QStringLiteral("The name %1 became %2.").arg(quoted(text), quoted(name)));
}

void TImportNames::SetFolders(TImportEntry& entry, const QStringList& names)
{
    entry.Folders.clear();
    for (const QString& text : names) {
        const QString name = Plain(text);
        if (special(name)) {
            if (!text.isEmpty())
                addNote(entry, QStringLiteral("The folder %1 was left out.").arg(quoted(text)));
            continue;
        }
        if (name != text)
            addNote(entry, QStringLiteral("The folder %1 became %2.").arg(quoted(text), quoted(name)));
        entry.Folders.append(name);
    }
}

QString TImportNames::HostKey(const QString& host)
{
    QString key = host;
    key.replace(u'/', u' ').replace(u'\\', u' ');
    return key;
}
