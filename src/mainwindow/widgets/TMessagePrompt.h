/*
 * Declares the dialog-backed prompt. It holds only a non-owning pointer to the widget that its
 * dialogs open over.
 */
#pragma once

#include "support/IPrompt.h"

class QWidget;

/// Message boxes for the real window.
class TMessagePrompt : public IPrompt
{
public:
    explicit TMessagePrompt(QWidget* parent = nullptr)
        : m_parent(parent)
    {}
    // The parent can be given after construction, once the window exists. A null parent makes the
    // dialogs top-level.
    void SetParent(QWidget* parent) { m_parent = parent; }

    void ShowMessage(const QString& text, Kind kind, const QString& caption = {}) override;
    bool Confirm(const QString& caption, const QString& text, Kind kind = Kind::Question) override;
    QString ChooseFile(const QString& start) override;
    QString ChooseSaveFile(const QString& caption, const QString& start) override;
    QString ChooseDirectory(const QString& caption, const QString& start) override;
    QString AskText(const QString& caption, const QString& label, const QString& value) override;

private:
    QWidget* m_parent;
};
