/*
 * Builds a modal information dialog with a 64-pixel picture beside the product name in doubled
 * bold type, the version and build lines, and three rich-text links. Clicks on the first two links
 * reach GoWebSite, which hands the stored page to the replaceable OpenUrl callback. The third link
 * starts a user check on the owned update checker. The checker's runningChanged signal turns that
 * link into plain, disabled text while a check runs and back into a link afterwards. SetWebPage
 * writes the address link's text, so it can only run once the member initialisers have made every
 * label.
 */
#include "tools/about/TFormInfo.h"

#include "TProductSite.h"
#include "core/TUpdateCheck.h"
#include "support/TQVAppInfo.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// The update checker is parented to the dialog and is deleted with it; the address link starts
// with an empty caption until SetWebPage fills it below.
TFormInfo::TFormInfo(const TQVAppInfo& appInfo, IPrompt& prompt, const QIcon& picture, QWidget* parent)
    : QDialog(parent)
    , OpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
    , m_updates(new TUpdateCheck(appInfo, prompt, this))
    , m_version(new QLabel(QStringLiteral("Version: ") + appInfo.ProductVersion()))
    , m_build(new QLabel(QStringLiteral("Build: ") + appInfo.VersionAsString()))
    , m_aboutLink(link(QStringLiteral("About Orvane"), "lblAbout"))
    , m_webLink(link(QString(), "lblWebAddress"))
    , m_checkLink(link(QStringLiteral("Check for Updates"), "lblCheckForUpdates"))
{
    setWindowTitle(appInfo.ProductName() + QStringLiteral(" - Info"));
    setModal(true);
    SetWebPage(QUrl(QString::fromUtf8(TProductSite::WebPage)));

    auto* image = new QLabel;
    image->setPixmap(picture.pixmap(64, 64));
    image->setAlignment(Qt::AlignTop);
    auto* name = new QLabel(appInfo.ProductName());
    QFont big = name->font();
    // Doubles the inherited size, e.g. 9 points become 18.
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    name->setFont(big);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    for (QWidget* line :
         {static_cast<QWidget*>(name), static_cast<QWidget*>(m_version), static_cast<QWidget*>(m_build)})
        lines->addWidget(line);
    lines->addSpacing(12);
    for (QLabel* line : {m_aboutLink, m_webLink, m_checkLink})
        lines->addWidget(line, 0, Qt::AlignLeft);
    auto* layout = new QGridLayout(this);
    // SetFixedSize fixes the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(20, 20, 28, 20);
    layout->setHorizontalSpacing(20);
    layout->addWidget(image, 0, 0);
    layout->addLayout(lines, 0, 1);
    // Room for the caption in the title bar.
    layout->setColumnMinimumWidth(1, 240);

    connect(m_aboutLink, &QLabel::linkActivated, this, &TFormInfo::GoWebSite);
    connect(m_webLink, &QLabel::linkActivated, this, &TFormInfo::GoWebSite);
    // The href that linkActivated passes is dropped; a click counts as user-started, so the check
    // reports even when the version is the newest.
    connect(m_checkLink, &QLabel::linkActivated, this, [this] { CheckForUpdates(true); });
    connect(m_updates, &TUpdateCheck::runningChanged, m_checkLink, [this](bool running) {
        // A link keeps its colour when disabled; plain text shows that it cannot be clicked now.
        const QString caption = QStringLiteral("Check for Updates");
        m_checkLink->setText(running ? caption : anchor(caption));
        m_checkLink->setEnabled(!running);
    });
    connect(m_updates, &TUpdateCheck::webSiteRequested, this, &TFormInfo::GoWebSite);
}

TFormInfo::~TFormInfo() = default;

QString TFormInfo::anchor(const QString& caption)
{
    // Every link points to "#", since only the activation signal is used; escaping keeps a caption
    // such as "A&B" from being read as markup.
    return QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped());
}

QLabel* TFormInfo::link(const QString& caption, const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::RichText);
    // Reachable by Tab and Enter too, not only by the mouse.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
    label->setText(anchor(caption));
    label->setAccessibleName(caption);
    return label;
}

void TFormInfo::SetWebPage(const QUrl& page)
{
    m_webPage = page;
    // An address with a host shows only the host name, without scheme or path; one without a host,
    // such as a local path, shows in full.
    const QString address = page.host().isEmpty() ? page.toString() : page.host();
    m_webLink->setText(anchor(address));
    m_webLink->setAccessibleName(address);
}

QString TFormInfo::VersionLines() const
{
    return m_version->text() + u'\n' + m_build->text();
}

void TFormInfo::CheckForUpdates(bool userStarted)
{
    m_updates->CheckForUpdates(userStarted);
}

void TFormInfo::CheckAtStartup(bool autoUpdateCheck)
{
    // A zero-delay timer runs the silent check once control is back in the event loop, after the
    // start-up code that called this has finished.
    if (autoUpdateCheck)
        QTimer::singleShot(0, this, [this] { CheckForUpdates(false); });
}

void TFormInfo::GoWebSite()
{
    // A test may empty OpenUrl; then a click does nothing.
    if (OpenUrl)
        OpenUrl(m_webPage);
}

void TFormInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not on the window that opened it.
    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}
