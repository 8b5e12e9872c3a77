/*
 * Hands each prompt to the attended one until the run is marked unattended. From then on, messages
 * and questions go to the standard error with a "velmora:" prefix, Confirm returns false, and
 * every chooser and text question returns an empty string without showing anything.
 */
#include "TUnattendedPrompt.h"

#include <cstdio>

namespace {
void toStandardError(const QString& text)
{
    // The text is converted in the locale's encoding, the one the terminal is set up for.
    std::fprintf(stderr, "velmora: %s\n", text.toLocal8Bit().constData());
}
} // namespace

void TUnattendedPrompt::ShowMessage(const QString& text, Kind kind, const QString& caption)
{
    if (m_unattended)
        toStandardError(text);
    else
        m_attended.ShowMessage(text, kind, caption);
}

bool TUnattendedPrompt::Confirm(const QString& caption, const QString& text, Kind kind)
{
    if (m_unattended) {
        // The caption goes with the text, so the log shows which question was declined; false is
        // the No.
        toStandardError(caption + QStringLiteral(": ") + text + QStringLiteral(" (answered No)"));
        return false;
    }
    return m_attended.Confirm(caption, text, kind);
}

QString TUnattendedPrompt::ChooseFile(const QString& start)
{
    return m_unattended ? QString() : m_attended.ChooseFile(start);
}

QString TUnattendedPrompt::ChooseSaveFile(const QString& caption, const QString& start)
{
    return m_unattended ? QString() : m_attended.ChooseSaveFile(caption, start);
}

QString TUnattendedPrompt::ChooseDirectory(const QString& caption, const QString& start)
{
    return m_unattended ? QString() : m_attended.ChooseDirectory(caption, start);
}

QString TUnattendedPrompt::AskText(const QString& caption, const QString& label, const QString& value)
{
    return m_unattended ? QString() : m_attended.AskText(caption, label, value);
}
