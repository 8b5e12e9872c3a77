/*
 * Runs the update check as a chain of network replies: CheckForUpdates fetches the version file,
 * versionFileArrived saves, reads and deletes it and asks the user, and downloadArchive streams
 * the archive into a save file that archiveArrived commits or cancels. m_reply holds the one
 * transfer in flight, and m_running keeps a second check from starting. Each handler clears
 * m_reply before doing anything else. The handlers end with setRunning(false) unless the object
 * was destroyed while a prompt was open, or the archive download has started and archiveArrived
 * ends the check instead.
 */
#include "core/TUpdateCheck.h"

#include "TProductSite.h"
#include "persist/TIniFile.h"
#include "support/IPrompt.h"
#include "support/TAtomicFile.h"
#include "support/TQVAppInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

TUpdateCheck::TUpdateCheck(const TQVAppInfo& appInfo, IPrompt& prompt, QObject* parent)
    : QObject(parent)
    , m_appInfo(appInfo)
    , m_prompt(prompt)
    , m_updateHost(QString::fromUtf8(TProductSite::UpdateHost))
{}

TUpdateCheck::~TUpdateCheck()
{
    // Aborting reports the end at once: nothing of this object may run then. An unfinished archive goes
    // with the save file, which never commits on its own.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QUrl TUpdateCheck::VersionUrl() const
{
    QUrl url = m_updateHost;
    QString path = url.path();
    if (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + VersionFilePath);
    return url;
}

QString TUpdateCheck::LocalVersionFile() const
{
    return m_appInfo.StartDir() + VersionFileName;
}

QString TUpdateCheck::ArchiveFileName() const
{
    return QDir::current().absoluteFilePath(m_appInfo.ProductName() + QStringLiteral(".zip"));
}

std::optional<TUpdateCheck::Announcement> TUpdateCheck::ReadAnnouncement(const QString& fileName,
                                                                         const QString& productName)
{
    const TIniFile file(fileName);
    // A file that was never written, as after a failed transfer, or that does not load gives none;
    // keys it lacks give -1 or an empty address instead.
    if (!QFileInfo::exists(fileName) || !file.LoadError().isEmpty())
        return std::nullopt;
    Announcement announced;
    announced.Major = file.ReadInteger(productName, QStringLiteral("major"), -1);
    announced.Minor = file.ReadInteger(productName, QStringLiteral("minor"), -1);
    announced.Release = file.ReadInteger(productName, QStringLiteral("release"), -1);
    announced.Build = file.ReadInteger(productName, QStringLiteral("build"), -1);
    announced.DownloadURL = file.ReadString(productName, QStringLiteral("downloadURL"), QString());
    return announced;
}

QString TUpdateCheck::NewVersionQuestion(const Announcement& announced) const
{
    return QStringLiteral("New %1 version \"%2.%3.%4.%5\" available! Do you want to download the new version?")
        .arg(m_appInfo.ProductName())
        .arg(announced.Major)
        .arg(announced.Minor)
        .arg(announced.Release)
        .arg(announced.Build);
}

QString TUpdateCheck::UpToDateMessage() const
{
    return QStringLiteral("Current %1 version \"%2\" is up to date!")
        .arg(m_appInfo.ProductName(), m_appInfo.ProductVersion());
}

void TUpdateCheck::setRunning(bool running)
{
    m_running = running;
    Q_EMIT runningChanged(running);
}

QNetworkReply* TUpdateCheck::get(const QUrl& url)
{
    // The access manager is made on the first transfer and then lives as a child of this object.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeout);
    // Redirects are followed only when they do not step down from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QString(m_appInfo.ProductName() + u'/' + m_appInfo.VersionAsString()));
    return m_network->get(request);
}

void TUpdateCheck::CheckForUpdates(bool userStarted)
{
    if (m_running)
        return;
    m_userStarted = userStarted;
    setRunning(true);
    // A version file left from an earlier run would otherwise be read as if this transfer had
    // brought it.
    QFile::remove(LocalVersionFile());
    m_reply = get(VersionUrl());
    connect(m_reply, &QNetworkReply::finished, this, &TUpdateCheck::versionFileArrived);
    // Nothing reads this reply before it finishes, so the buffered bytes are the file so far;
    // going over 64 KiB aborts, which versionFileArrived then sees as an error.
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (m_reply->bytesAvailable() > MaxVersionFileSize)
            m_reply->abort();
    });
}

void TUpdateCheck::versionFileArrived()
{
    // m_reply is cleared before any prompt, so a new check or the destructor never touches this
    // finished reply; deleteLater keeps it usable until this method returns.
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const QString local = LocalVersionFile();
    if (reply->error() == QNetworkReply::NoError) {
        // The file's absence is what tells a failed transfer; a write that failed means just that.
        (void)TAtomicFile::write(local, reply->readAll());
    }
    const std::optional<Announcement> read = ReadAnnouncement(local, m_appInfo.ProductName());
    // Gone before any question: a window closed while the question is open leaves nothing behind either.
    QFile::remove(local);
    if (!read) {
        setRunning(false);
        return;
    }
    const Announcement& announced = *read;

    // If the object is destroyed while a prompt below waits for the user, the guard stops every
    // access to members after it.
    const QPointer<TUpdateCheck> alive(this);
    if (m_appInfo.IsNewerVersion(announced.Major, announced.Minor, announced.Release, announced.Build)) {
        const bool download = m_prompt.Confirm(m_appInfo.ProductName(), NewVersionQuestion(announced));
        if (!alive)
            return;
        if (!download) {
            Q_EMIT webSiteRequested();
            setRunning(false);
            return;
        }
        if (!downloadArchive(announced.DownloadURL))
            setRunning(false);
        return;
    }
    if (m_userStarted) {
        m_prompt.ShowMessage(UpToDateMessage(), IPrompt::Kind::Information);
        if (!alive)
            return;
    }
    setRunning(false);
}

bool TUpdateCheck::downloadArchive(const QString& address)
{
    // StrictMode makes a malformed address invalid instead of correcting it tolerantly.
    const QUrl url(address, QUrl::StrictMode);
    // Only a web address: a version file must not make the program copy local files around.
    const QString scheme = url.scheme().toLower();
    if (address.isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    const QString archive = ArchiveFileName();
    // Removing the old archive first means a download that fails leaves no archive of an earlier
    // version under this name.
    QFile::remove(archive);
    m_archive = std::make_unique<QSaveFile>(archive);
    if (!m_archive->open(QIODevice::WriteOnly)) {
        m_archive.reset();
        return false;
    }
    m_reply = get(url);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        // Writing each chunk as it arrives keeps the archive out of memory; a failed write aborts
        // the transfer, which archiveArrived then sees as an error.
        if (m_archive->write(m_reply->readAll()) < 0)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &TUpdateCheck::archiveArrived);
    return true;
}

void TUpdateCheck::archiveArrived()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    // The last bytes are written before the commit, which moves the temporary file onto the
    // archive name; on any error, cancelWriting keeps that name from being written.
    if (reply->error() == QNetworkReply::NoError && m_archive->write(reply->readAll()) >= 0)
        (void)m_archive->commit();
    else
        m_archive->cancelWriting();
    // A save file that was not committed takes its temporary file with it.
    m_archive.reset();
    setRunning(false);
}
