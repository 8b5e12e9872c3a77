#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class IPrompt;
class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class TQVAppInfo;

/// The update check: fetches the version file from the update server into the start directory, compares the
/// version it announces with the running one and, when that is newer, asks whether to download its archive.
/// Every transfer runs in the background; only the question and the message wait for the user.
///
/// States: idle -> fetching the version file -> asking -> downloading the archive -> idle, any step after the
/// first possibly skipped. `runningChanged` reports leaving idle and coming back to it. A transfer that fails
/// ends the check without a word; the version file never stays behind once it was read, and an archive that
/// did not arrive whole is not written at all.
class TUpdateCheck : public QObject
{
    Q_OBJECT

public:
    static inline const QString VersionFileName = QStringLiteral("qvversions.txt");
    static inline const QString VersionFilePath = QStringLiteral("/download/qvversions.txt");
    /// A transfer that receives nothing for this long is given up.
    static constexpr int DefaultTransferTimeout = 30000;
    /// A version file is a few lines; anything much larger is not one.
    static constexpr qint64 MaxVersionFileSize = 64 * 1024;

    /// What a version file announces for the product; -1 and empty for what it lacks.
    struct Announcement
    {
        int Major = -1;
        int Minor = -1;
        int Release = -1;
        int Build = -1;
        QString DownloadURL;
    };

    /// Asks the build's update host unless `SetUpdateHost` says otherwise.
    TUpdateCheck(const TQVAppInfo& appInfo, IPrompt& prompt, QObject* parent = nullptr);
    ~TUpdateCheck() override;

    void SetUpdateHost(const QUrl& host) { m_updateHost = host; }
    /// The update host with the version file's path.
    QUrl VersionUrl() const;
    void SetTransferTimeout(int milliseconds) { m_transferTimeout = milliseconds; }

    /// Starts a check unless one is running. A check the user did not start says nothing when the running
    /// version is the newest.
    void CheckForUpdates(bool userStarted);
    bool Running() const { return m_running; }

    /// Start directory + the version file's name.
    QString LocalVersionFile() const;
    /// The archive's local name: the product name + ".zip" in the current directory.
    QString ArchiveFileName() const;

    /// The product's section of a version file; none when the file cannot be read.
    static std::optional<Announcement> ReadAnnouncement(const QString& fileName, const QString& productName);
    QString NewVersionQuestion(const Announcement& announced) const;
    QString UpToDateMessage() const;

Q_SIGNALS:
    void runningChanged(bool running);
    /// The user declined the download: the product's web page is the place to look instead.
    void webSiteRequested();

private:
    QNetworkReply* get(const QUrl& url);
    void versionFileArrived();
    /// Starts the archive's download; false when the address is empty, not a web address, or the file cannot
    /// be made.
    bool downloadArchive(const QString& address);
    void archiveArrived();
    void setRunning(bool running);

    const TQVAppInfo& m_appInfo;
    IPrompt& m_prompt;
    QUrl m_updateHost;
    int m_transferTimeout = DefaultTransferTimeout;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_archive;
    bool m_userStarted = false;
    bool m_running = false;
};
