#pragma once

#include <QString>

/// Every message box and question goes through here, so that tests answer them without a display.
class IPrompt
{
public:
    /// The picture of a box: Error is the stop sign, Plain none at all.
    enum class Kind { Information, Warning, Error, Question, Plain };

    virtual ~IPrompt() = default;
    /// A message with an OK button, captioned `caption` (the program's name when empty).
    virtual void ShowMessage(const QString& text, Kind kind, const QString& caption = {}) = 0;
    /// A Yes/No question with the picture of `kind`; true for Yes.
    virtual bool Confirm(const QString& caption, const QString& text, Kind kind = Kind::Question) = 0;
    /// A file to open, chosen by the user; empty when cancelled.
    virtual QString ChooseFile(const QString& start) = 0;
    /// A file to write, chosen by the user, proposed as `start`; the dialog asks before it names a file that
    /// exists. Empty when cancelled.
    virtual QString ChooseSaveFile(const QString& caption, const QString& start) = 0;
    /// A folder chosen by the user, starting at `start`; empty when cancelled.
    virtual QString ChooseDirectory(const QString& caption, const QString& start) = 0;
    /// One line of text, proposed as `value`; empty when cancelled.
    virtual QString AskText(const QString& caption, const QString& label, const QString& value) = 0;
};
