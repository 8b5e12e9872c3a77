/*
 * Builds the number field from a line edit and two small arrow buttons. The arrow buttons, their
 * auto-repeat and the Up/Down keys all go through step, which clamps to the range. Typed text is
 * pulled back into the range by the edit handlers, while a value set by code is shown as it is.
 * m_setting tells a SetValue apart from typing, so Edited reports only the user's changes.
 */
#include "mainwindow/widgets/TNumberEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

TNumberEdit::TNumberEdit(int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit)
    , m_up(new QToolButton)
    , m_down(new QToolButton)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    // The validator accepts only digits, up to as many as the maximum has. For a maximum of 65535
    // the pattern is \d{0,5}, which allows no sign and nothing longer.
    m_field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(QString::number(maximum).size())), m_field));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        // NoFocus keeps the keyboard in the field when a button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_field, 1);
    layout->addLayout(buttons);
    // Focusing the widget focuses the field, and the event filter catches the field's arrow keys.
    setFocusProxy(m_field);
    m_field->installEventFilter(this);

    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        // textChanged also fires for SetValue; the flag stops that from counting as an edit, and
        // changed is emitted either way.
        if (!m_setting)
            m_edited = true;
        Q_EMIT changed();
    });
    // What the field shows is what is written: a typed value past the range becomes its end at once (more
    // digits cannot bring it back), one below it when the user leaves the field (more digits still may).
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        // An empty field reads as the minimum here and is left alone. With a range of 1..65535,
        // typing 70000 turns into 65535.
        if (Number().value_or(m_minimum) > m_maximum)
            m_field->setText(QString::number(m_maximum));
    });
    connect(m_field, &QLineEdit::editingFinished, this, [this] {
        // With a range of 10..99, leaving the field showing 5 sets it to 10. An empty field reads
        // as the minimum and stays empty.
        if (Number().value_or(m_minimum) < m_minimum)
            m_field->setText(QString::number(m_minimum));
    });
}

void TNumberEdit::SetAccessibleName(const QString& name)
{
    setAccessibleName(name);
    m_field->setAccessibleName(name);
}

void TNumberEdit::SetValue(std::optional<int> value)
{
    m_setting = true;
    m_field->setText(value ? QString::number(*value) : QString());
    m_setting = false;
    // Clears any earlier user edit, whatever the new value is.
    m_edited = false;
}

int TNumberEdit::Value() const
{
    return Number().value_or(m_minimum);
}

std::optional<int> TNumberEdit::Number() const
{
    bool ok = false;
    const int value = m_field->text().toInt(&ok);
    // toInt fails on an empty field and on digits beyond the int range, and both give no value.
    return ok ? std::optional(value) : std::nullopt;
}

bool TNumberEdit::IsEmpty() const
{
    return m_field->text().isEmpty();
}

int TNumberEdit::Position() const
{
    // With a range of 1..10, a 0 set from a file reads 1 here, while the field still shows 0.
    return std::clamp(Value(), m_minimum, m_maximum);
}

QString TNumberEdit::Text() const
{
    return m_field->text();
}

void TNumberEdit::step(int delta)
{
    // An empty field has no position to step from: the first step shows the minimum.
    const int next = IsEmpty() ? m_minimum : Position() + delta;
    // setText runs while m_setting is false, so a step marks the field edited and emits changed.
    m_field->setText(QString::number(std::clamp(next, m_minimum, m_maximum)));
}

bool TNumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            // Consuming the key keeps it from reaching the line edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
