#pragma once

#include "support/IPrompt.h"

/// The window's prompt, which stops asking once the run ends without anyone at the screen (a termination
/// signal, the desktop's logout): a box nobody answers would hold the end of the run until the process is
/// killed. Messages then go to the standard error, questions are answered No and choosers are cancelled.
class TUnattendedPrompt : public IPrompt
{
public:
    explicit TUnattendedPrompt(IPrompt& attended)
        : m_attended(attended)
    {}

    void SetUnattended(bool unattended) { m_unattended = unattended; }
    bool Unattended() const { return m_unattended; }

    void ShowMessage(const QString& text, Kind kind, const QString& caption = {}) override;
    bool Confirm(const QString& caption, const QString& text, Kind kind = Kind::Question) override;
    QString ChooseFile(const QString& start) override;
    QString ChooseSaveFile(const QString& caption, const QString& start) override;
    QString ChooseDirectory(const QString& caption, const QString& start) override;
    QString AskText(const QString& caption, const QString& label, const QString& value) override;

private:
    IPrompt& m_attended;
    bool m_unattended = false;
};
