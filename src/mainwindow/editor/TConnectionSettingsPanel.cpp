/*
 * Builds the right-hand settings panel as one vertical stack: a header strip with caption and
 * close button, a strip with the loaded connection's name, the `TFrameServer` editor taking the
 * spare height, and a right-aligned Save button. The close and Save buttons only emit
 * `closeRequested` and `saveRequested`; what they do is left to whoever connects them. `SetColors`
 * gives the header and the name strip the same background.
 */
#include "mainwindow/editor/TConnectionSettingsPanel.h"

#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/widgets/TImageList.h"
#include "mainwindow/widgets/TPaletteColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TConnectionSettingsPanel::TConnectionSettingsPanel(const TImageList& images, IPrompt& prompt, QWidget* parent)
    : QWidget(parent)
    , m_header(new QWidget)
    , m_nameBar(new QWidget)
    , m_name(new QLabel)
    , m_editor(new TFrameServer(images, prompt))
    , m_save(new QPushButton(images.Icon(TImageList::ServerSelected), QStringLiteral("&Save")))
{
    setObjectName(QStringLiteral("pnlConSet"));
    auto* caption = new QLabel(QStringLiteral("<b>Connection Settings</b>"));
    auto* close = new QToolButton;
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close connection settings"));
    // The click is forwarded as a signal; the panel does not hide itself.
    connect(close, &QToolButton::clicked, this, &TConnectionSettingsPanel::closeRequested);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(6, 3, 2, 3);
    header->addWidget(caption, 1);
    header->addWidget(close);
    // Without automatic background filling, the `Window` colour set by `SetColors` would not be
    // painted behind the header.
    m_header->setAutoFillBackground(true);

    m_name->setObjectName(QStringLiteral("LabelName"));
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    auto* icon = new QLabel;
    // The strip's icon is fixed at 16×16 and does not follow the connection's state.
    icon->setPixmap(images.Icon(TImageList::ServerIdle).pixmap(16, 16));
    auto* nameStrip = new QHBoxLayout(m_nameBar);
    nameStrip->setContentsMargins(6, 4, 6, 4);
    nameStrip->addWidget(icon);
    nameStrip->addWidget(m_name, 1);

    m_save->setObjectName(QStringLiteral("BitBtnSaveConnSettings"));
    connect(m_save, &QPushButton::clicked, this, &TConnectionSettingsPanel::saveRequested);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 4, 6, 6);
    bottom->addStretch(1);
    bottom->addWidget(m_save);

    auto* layout = new QVBoxLayout(this);
    // Zero margins and spacing let the header and name strip run flush to the panel's edges and
    // meet without a gap.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    // The name takes the header's colours with its background, so that it stays readable in every scheme.
    m_nameBar->setAutoFillBackground(true);
    layout->addWidget(m_nameBar);
    // Stretch factor 1 gives the editor all the spare height, keeping the Save row at the bottom.
    layout->addWidget(m_editor, 1);
    layout->addLayout(bottom);
}

void TConnectionSettingsPanel::SetColors(const QColor& header, const QColor& nameText)
{
    SetPaletteColor(*m_header, QPalette::Window, header);
    // The caption label is a child of the header and takes this text colour from its palette.
    SetPaletteColor(*m_header, QPalette::WindowText, nameText);
    SetPaletteColor(*m_nameBar, QPalette::Window, header);
    // The name's text colour is set on the label itself, over the strip's background.
    SetPaletteColor(*m_name, QPalette::WindowText, nameText);
}
