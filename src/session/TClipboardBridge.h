#pragma once

#include "TCliprdrChannel.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <memory>
#include <optional>

class QMimeData;
class QTemporaryDir;
class TLocalClipboard;

/// Joins the local clipboard and one session's clipboard channel, on the user-interface thread. Nothing is
/// copied ahead of time, in either direction:
/// - a local copy only tells the server which formats there are; the data is read from the local clipboard
///   when the server asks for it;
/// - a copy on the server puts its formats on the local clipboard; the data is fetched when a local
///   application pastes. That fetch waits on this thread for the server's answer, bounded by a time-out.
///   The wait is safe because the channel never waits for this thread (see TCliprdrChannel), and it turns no
///   event loop, so nothing re-enters the clipboard or ends the session under the paste.
/// Text travels as UTF-16 with CR LF, pictures as device-independent bitmaps (PNG locally), files as a file
/// list whose contents are read in pieces. Files from the server are saved in a temporary folder of this
/// bridge, one subfolder a paste, and offered as their local paths; the folder goes with the bridge.
class TClipboardBridge : public QObject
{
    Q_OBJECT

public:
    explicit TClipboardBridge(QObject* parent = nullptr);
    ~TClipboardBridge() override;

    /// Not owned; one local clipboard may serve several sessions.
    void SetClipboard(TLocalClipboard* clipboard);
    /// The session's channel opened (again): announces the local formats and takes the server's.
    void Attach(std::shared_ptr<TCliprdrChannel> channel);
    void Detach();
    /// How long a paste waits for each answer of the server.
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    /// The data of one format of the server's announcement `serial`, fetched now; empty when the server
    /// announced anew since, refuses, or does not answer in time.
    QVariant Fetch(const QString& mimeType, QMetaType type, quint64 serial);
    /// The folder files pasted from the server are saved in; empty before the first.
    QString DownloadFolder() const;

    /// The piece of a file asked for at once.
    static constexpr quint32 FileChunk = 1024 * 1024;

private:
    void localChanged();
    void remoteFormats(const TCliprdrChannel* channel, const QList<TCliprdrChannel::TFormat>& formats,
                       quint64 generation);
    void dataRequested(const TCliprdrChannel* channel, quint32 formatId);
    std::optional<QByteArray> localData(quint32 formatId);
    QByteArray localFileList(const QMimeData& data);
    bool isOwn(const QMimeData* data) const;
    std::optional<quint32> remoteFormat(quint32 id) const;
    std::optional<quint32> remoteFormat(const QString& name) const;
    std::optional<QString> remoteText();
    std::optional<QImage> remoteImage();
    std::optional<QList<QUrl>> remoteFiles();
    bool download(const QString& folder, quint32 index, const QString& path, std::optional<quint64> size);

    QPointer<TLocalClipboard> m_clipboard;
    std::shared_ptr<TCliprdrChannel> m_channel;
    std::chrono::milliseconds m_timeout{5000};
    QList<TCliprdrChannel::TFormat> m_remote;
    /// The channel's count of announcements, and ours: a reconnect starts the channel's again.
    quint64 m_generation = 0;
    quint64 m_serial = 0;
    // What was fetched for the current announcement: a second paste takes it from here.
    std::optional<QString> m_text;
    std::optional<QImage> m_image;
    std::optional<QList<QUrl>> m_files;
    std::unique_ptr<QTemporaryDir> m_downloads;
    int m_pastes = 0;
};
