#pragma once

#include "support/IPrompt.h"

#include <QList>

#include <QStringList>
#include <functional>

/// Answers questions as the test says and records every message and question.
class TestPrompt : public IPrompt
{
public:
    bool answer = true;
    QStringList messages;
    /// The caption of every message, in order; empty for the program's name.
    QStringList messageCaptions;
    QStringList questions;
    /// The picture of every question, in order.
    QList<Kind> questionKinds;
    /// What the file and folder choosers return (empty: cancelled); their captions are recorded.
    QString chosenPath;
    QStringList choosers;

    /// Runs while a message is "shown", as the event loop of a real box would run other work.
    std::function<void(const QString&)> whileShowing;

    void ShowMessage(const QString& text, Kind, const QString& caption = {}) override
    {
        messages.append(text);
        messageCaptions.append(caption);
        if (whileShowing)
            whileShowing(text);
    }
    bool Confirm(const QString& caption, const QString& text, Kind kind = Kind::Question) override
    {
        questions.append(caption + u'|' + text);
        questionKinds.append(kind);
        return answer;
    }
    QString ChooseFile(const QString& start) override
    {
        choosers.append(QStringLiteral("file|") + start);
        return chosenPath;
    }
    QString ChooseSaveFile(const QString& caption, const QString& start) override
    {
        choosers.append(caption + u'|' + start);
        return chosenPath;
    }
    QString ChooseDirectory(const QString& caption, const QString& start) override
    {
        choosers.append(caption + u'|' + start);
        return chosenPath;
    }
    /// What a text question returns (empty: cancelled); each is recorded as "caption|label|proposed value".
    QString typedText;
    QStringList textQuestions;
    QString AskText(const QString& caption, const QString& label, const QString& value) override
    {
        textQuestions.append(caption + u'|' + label + u'|' + value);
        return typedText;
    }
};
