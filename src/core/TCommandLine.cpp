/*
 * Splits a command line into words in one pass; the open quote character and whether a word has
 * begun are its only state.
 */
#include "TCommandLine.h"

namespace TCommandLine {
TExpected<QStringList> Split(const QString& command)
{
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (const QChar c : command) {
        if (!quote.isNull()) {
            // Only the opening quote closes, so 'a"b' gives a"b.
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
        } else {
            // Set before quotes are checked, so "" alone still yields an empty word.
            inWord = true;
            if (c == u'"' || c == u'\'')
                quote = c;
            else
                word += c;
        }
    }
    if (!quote.isNull())
        return TStatus::Failure(
            QStringLiteral("The command \"%1\" has a quote (%2) that is never closed.").arg(command, QString(quote)));
    if (inWord)
        words.append(word);
    return words;
}
} // namespace TCommandLine
