/*
 * Connects a local clipboard to one session's clipboard channel, moving data only when someone
 * asks for it. A local change goes through localChanged, which announces the formats present. When
 * the server asks for one, dataRequested reads the local clipboard through localData and sends the
 * bytes back. A server announcement goes through remoteFormats, which raises m_serial, drops what
 * was fetched before and puts a TClipboardMimeData carrying that serial on the local clipboard. A
 * local paste comes back through Fetch, which asks the channel through remoteText, remoteImage or
 * remoteFiles and keeps each result until the next announcement.
 */
#include "TClipboardBridge.h"

#include "TClipboardDib.h"
#include "TClipboardFileList.h"
#include "TClipboardMimeData.h"
#include "TClipboardText.h"
#include "TLocalClipboard.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>

#include <algorithm>

namespace {
const QString kText = QStringLiteral("text/plain");
const QString kQtImage = QStringLiteral("application/x-qt-image");
const QString kPng = QStringLiteral("image/png");
const QString kUriList = QStringLiteral("text/uri-list");
// File managers of GNOME and its relatives paste files from this format only.
const QString kGnomeFiles = QStringLiteral("x-special/gnome-copied-files");

// Takes the clipboard's decoded image first, then tries PNG, BMP and JPEG in that order, so a
// clipboard offering several formats yields the first that decodes. A null result means no image
// could be read, and localData answers it with no data.
QImage localImage(const QMimeData& data)
{
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull())
            return image;
    }
    for (const char* format : {"image/png", "image/bmp", "image/jpeg"}) {
        const QString mime = QString::fromLatin1(format);
        if (data.hasFormat(mime)) {
            const QImage image = QImage::fromData(data.data(mime));
            if (!image.isNull())
                return image;
        }
    }
    return {};
}
} // namespace

TClipboardBridge::TClipboardBridge(QObject* parent)
    : QObject(parent)
{}

// Detaching clears the channel's listener, whose callbacks capture this bridge, so the channel
// keeps no callback pointing at a bridge that is gone.
TClipboardBridge::~TClipboardBridge()
{
    Detach();
}

// Connections from the old clipboard are dropped first, so its changes stop reaching this bridge.
// The new clipboard's contents are then announced at once; with a null clipboard, localChanged
// returns without announcing.
void TClipboardBridge::SetClipboard(TLocalClipboard* clipboard)
{
    if (m_clipboard)
        disconnect(m_clipboard, nullptr, this, nullptr);
    m_clipboard = clipboard;
    if (clipboard)
        connect(clipboard, &TLocalClipboard::changed, this, &TClipboardBridge::localChanged);
    localChanged();
}

void TClipboardBridge::Attach(std::shared_ptr<TCliprdrChannel> channel)
{
    // Detach comes first so the previous channel's listener is cleared before another is
    // installed. The generation restarts at zero because a new channel counts its announcements
    // from the start; a count left from the old channel would make remoteFormats reject the new
    // channel's first announcements as stale.
    Detach();
    m_channel = std::move(channel);
    m_generation = 0;
    // The raw pointer is used only to compare identity with m_channel when a queued call runs,
    // never to call the channel.
    const TCliprdrChannel* raw = m_channel.get();
    // The listener runs on the channel's thread under the channel's lock, which Detach takes too: once Detach
    // returns nothing is queued for this bridge any more. Queued calls carry their channel, so a call of a
    // channel that was replaced meanwhile is recognised.
    m_channel->SetListener({
        [this, raw](const QList<TCliprdrChannel::TFormat>& formats, quint64 generation) {
            QMetaObject::invokeMethod(
                this, [this, raw, formats, generation] { remoteFormats(raw, formats, generation); },
                Qt::QueuedConnection);
        },
        [this, raw](quint32 formatId) {
            QMetaObject::invokeMethod(
                this, [this, raw, formatId] { dataRequested(raw, formatId); }, Qt::QueuedConnection);
        },
    });
    // The server may have announced before the listener was there.
    quint64 generation = 0;
    // A generation of 0 means the server has announced nothing yet. A positive count is recorded
    // by remoteFormats, so a queued copy of the same announcement, arriving later through the
    // listener, is ignored as not newer.
    const QList<TCliprdrChannel::TFormat> formats = m_channel->RemoteFormats(&generation);
    if (generation > 0)
        remoteFormats(raw, formats, generation);
    // Local formats are announced only after the listener is in place.
    localChanged();
}

void TClipboardBridge::Detach()
{
    // With no channel this does nothing, so Attach and the destructor can call it unconditionally.
    if (!m_channel)
        return;
    m_channel->SetListener({});
    m_channel.reset();
}

QString TClipboardBridge::DownloadFolder() const
{
    return m_downloads ? m_downloads->path() : QString();
}

bool TClipboardBridge::isOwn(const QMimeData* data) const
{
    // Only data placed by this bridge counts; a TClipboardMimeData from another bridge's session
    // is treated as foreign data and announced like any local copy.
    const auto* own = qobject_cast<const TClipboardMimeData*>(data);
    return own && own->Source() == this;
}

void TClipboardBridge::localChanged()
{
    if (!m_channel || !m_clipboard)
        return;
    const QMimeData* data = m_clipboard->MimeData();
    // The server's own copy, just put there: nothing new for it.
    if (isOwn(data))
        return;
    // Formats are listed as text, then both bitmap forms, then the file list. Null data announces
    // an empty list.
    QList<TCliprdrChannel::TFormat> formats;
    if (data) {
        if (data->hasText())
            formats.append(TCliprdrChannel::TFormat{TCliprdrChannel::UnicodeText, {}});
        if (data->hasImage() || data->hasFormat(kPng) || data->hasFormat(QStringLiteral("image/bmp")) ||
            data->hasFormat(QStringLiteral("image/jpeg"))) {
            // Both bitmap forms are offered for any image, since localData can encode either on
            // request.
            formats.append(TCliprdrChannel::TFormat{TCliprdrChannel::DibV5, {}});
            formats.append(TCliprdrChannel::TFormat{TCliprdrChannel::Dib, {}});
        }
        // Another session's files are local files once fetched; asking for their names here would fetch them.
        const bool fromSession = qobject_cast<const TClipboardMimeData*>(data) != nullptr;
        const QList<QUrl> urls = fromSession ? QList<QUrl>() : data->urls();
        if ((fromSession && data->hasUrls()) ||
            std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
            formats.append(TCliprdrChannel::TFormat{TCliprdrChannel::FileList, TCliprdrChannel::FileListName()});
    }
    m_channel->AnnounceLocal(formats);
}

void TClipboardBridge::dataRequested(const TCliprdrChannel* channel, quint32 formatId)
{
    // Requests from a channel other than the current one are dropped.
    if (channel != m_channel.get())
        return;
    const std::optional<QByteArray> data = localData(formatId);
    // Reading the local clipboard may have fetched another session's data; this session may have gone since.
    if (m_channel && channel == m_channel.get())
        m_channel->SendData(data);
}

std::optional<QByteArray> TClipboardBridge::localData(quint32 formatId)
{
    const QMimeData* data = m_clipboard ? m_clipboard->MimeData() : nullptr;
    // Never fetch the server's own data to answer the server: it would wait for itself.
    if (!data || isOwn(data))
        return std::nullopt;
    // Each format id maps to one encoding; unknown ids, missing data and this bridge's own data
    // give nullopt, which is passed to SendData as well.
    switch (formatId) {
    case TCliprdrChannel::UnicodeText:
        return data->hasText() ? std::optional(TClipboardText::EncodeUnicode(data->text())) : std::nullopt;
    case TCliprdrChannel::Text:
        return data->hasText() ? std::optional(TClipboardText::EncodeAnsi(data->text())) : std::nullopt;
    case TCliprdrChannel::Dib:
    case TCliprdrChannel::DibV5: {
        const QImage image = localImage(*data);
        if (image.isNull())
            return std::nullopt;
        return formatId == TCliprdrChannel::Dib ? TClipboardDib::EncodeDib(image) : TClipboardDib::EncodeDibV5(image);
    }
    // An empty list, where no local file passed the checks in localFileList, is reported as no
    // data.
    case TCliprdrChannel::FileList: {
        const QByteArray list = localFileList(*data);
        return list.isEmpty() ? std::nullopt : std::optional(list);
    }
    default:
        return std::nullopt;
    }
}

QByteArray TClipboardBridge::localFileList(const QMimeData& data)
{
    // Entries and files are appended together, so entry i of the encoded list and file i given to
    // SetLocalFiles name the same file; download relies on that index on the other side.
    QList<TClipboardFileList::TEntry> entries;
    QList<TCliprdrChannel::TLocalFile> files;
    const auto add = [&](const QFileInfo& info, const QString& name) {
        TClipboardFileList::TEntry entry;
        entry.Name = name;
        entry.Directory = info.isDir();
        entry.Size = info.isDir() ? 0 : quint64(info.size());
        entry.Modified = info.lastModified();
        entries.append(entry);
        files.append({info.absoluteFilePath(), info.isDir()});
    };
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        // Missing files are skipped, as are paths without a file name (a root, or a path ending in
        // a slash).
        if (!info.exists() || info.fileName().isEmpty())
            continue;
        add(info, info.fileName());
        if (!info.isDir())
            continue;
        // A folder goes with everything in it, each folder before its contents. Links to folders are not
        // followed, so a link loop cannot make the list endless.
        const QDir root(info.absoluteFilePath());
        QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo inner(it.next());
            // Inner names keep the chosen folder as their first part: copying /home/a/docs that
            // holds x/y.txt gives the entries docs and docs/x/y.txt.
            add(inner, info.fileName() + u'/' + root.relativeFilePath(inner.absoluteFilePath()));
        }
    }
    // The channel's file table is replaced only when there is something to offer and a channel to
    // offer it through.
    if (entries.isEmpty() || !m_channel)
        return {};
    m_channel->SetLocalFiles(files);
    return TClipboardFileList::Encode(entries);
}

void TClipboardBridge::remoteFormats(const TCliprdrChannel* channel, const QList<TCliprdrChannel::TFormat>& formats,
                                     quint64 generation)
{
    // An announcement whose generation is not newer than the last one taken is stale: a queued
    // generation 3 arriving after Attach already took 3 is ignored.
    if (channel != m_channel.get() || generation <= m_generation)
        return;
    m_generation = generation;
    m_remote = formats;
    // m_serial is only ever incremented, across channels too, so a TClipboardMimeData left from an
    // earlier announcement or session carries a serial that Fetch rejects.
    ++m_serial;
    m_text.reset();
    m_image.reset();
    m_files.reset();
    QStringList mimeTypes;
    if (remoteFormat(TCliprdrChannel::UnicodeText) || remoteFormat(TCliprdrChannel::Text))
        mimeTypes << kText;
    if (remoteFormat(TCliprdrChannel::DibV5) || remoteFormat(TCliprdrChannel::Dib))
        mimeTypes << kPng << kQtImage;
    // The file list is found by its announced name rather than a fixed id. Files are offered only
    // when the channel can also stream their contents.
    if (remoteFormat(TCliprdrChannel::FileListName()) && m_channel->CanStreamFiles())
        mimeTypes << kUriList << kGnomeFiles;
    // An empty announcement (the server's clipboard was emptied, or the session just began) leaves the
    // local clipboard as the user had it.
    if (mimeTypes.isEmpty() || !m_clipboard)
        return;
    m_clipboard->SetMimeData(new TClipboardMimeData(this, m_serial, mimeTypes));
}

std::optional<quint32> TClipboardBridge::remoteFormat(quint32 id) const
{
    // Returns the id itself when announced; the overload by name returns the server-assigned id of
    // the first format with that name.
    for (const TCliprdrChannel::TFormat& f : m_remote) {
        if (f.Id == id)
            return id;
    }
    return std::nullopt;
}

std::optional<quint32> TClipboardBridge::remoteFormat(const QString& name) const
{
    for (const TCliprdrChannel::TFormat& f : m_remote) {
        if (f.Name == name)
            return f.Id;
    }
    return std::nullopt;
}

QVariant TClipboardBridge::Fetch(const QString& mimeType, QMetaType type, quint64 serial)
{
    // Data from an earlier announcement is never fetched: its formats may no longer exist on the
    // server.
    if (serial != m_serial)
        return {};
    if (mimeType == kText) {
        const std::optional<QString> text = remoteText();
        if (!text)
            return {};
        // A QString request gets the text; any other requested type gets its UTF-8 bytes.
        return type.id() == QMetaType::QString ? QVariant(*text) : QVariant(text->toUtf8());
    }
    if (mimeType == kQtImage || mimeType == kPng) {
        const std::optional<QImage> image = remoteImage();
        if (!image)
            return {};
        // The Qt image type yields the QImage itself; PNG re-encodes the cached image on each
        // request.
        if (mimeType == kQtImage)
            return *image;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image->save(&buffer, "PNG");
        return png;
    }
    if (mimeType == kUriList || mimeType == kGnomeFiles) {
        const std::optional<QList<QUrl>> urls = remoteFiles();
        if (!urls)
            return {};
        if (mimeType == kUriList && type.id() == QMetaType::QVariantList) {
            QVariantList list;
            for (const QUrl& url : *urls)
                list.append(url);
            return list;
        }
        QByteArrayList lines;
        for (const QUrl& url : *urls)
            lines.append(url.toEncoded());
        if (mimeType == kGnomeFiles)
            return QByteArray("copy\n" + lines.join('\n'));
        return QByteArray(lines.join("\r\n") + "\r\n");
    }
    return {};
}

std::optional<QString> TClipboardBridge::remoteText()
{
    // A cached result returns at once. A failed fetch leaves m_text empty, so the next paste asks
    // the server again.
    if (m_text || !m_channel)
        return m_text;
    // UTF-16 first: the ANSI form loses every character outside its code page.
    if (remoteFormat(TCliprdrChannel::UnicodeText)) {
        if (const auto bytes = m_channel->RequestData(TCliprdrChannel::UnicodeText, m_timeout))
            m_text = TClipboardText::DecodeUnicode(*bytes);
    } else if (remoteFormat(TCliprdrChannel::Text)) {
        if (const auto bytes = m_channel->RequestData(TCliprdrChannel::Text, m_timeout))
            m_text = TClipboardText::DecodeAnsi(*bytes);
    }
    return m_text;
}

std::optional<QImage> TClipboardBridge::remoteImage()
{
    if (m_image || !m_channel)
        return m_image;
    // The version 5 form keeps transparency; servers that announce it without serving it get asked again.
    for (const quint32 id : {TCliprdrChannel::DibV5, TCliprdrChannel::Dib}) {
        if (!remoteFormat(id))
            continue;
        const std::optional<QByteArray> bytes = m_channel->RequestData(id, m_timeout);
        if (!bytes)
            continue;
        TExpected<QImage> image = TClipboardDib::Decode(*bytes);
        if (image) {
            m_image = *image;
            break;
        }
        qWarning("Clipboard picture refused: %s", qUtf8Printable(image.error()));
    }
    return m_image;
}

std::optional<QList<QUrl>> TClipboardBridge::remoteFiles()
{
    if (m_files || !m_channel)
        return m_files;
    const std::optional<quint32> id = remoteFormat(TCliprdrChannel::FileListName());
    if (!id)
        return std::nullopt;
    const std::optional<QByteArray> bytes = m_channel->RequestData(*id, m_timeout);
    if (!bytes)
        return std::nullopt;
    TExpected<QList<TClipboardFileList::TEntry>> entries = TClipboardFileList::Decode(*bytes);
    if (!entries) {
        qWarning("Clipboard files refused: %s", qUtf8Printable(entries.error()));
        return std::nullopt;
    }
    // The temporary root is created by the first file paste and kept until the bridge goes. If it
    // cannot be created, nothing is downloaded and the next paste tries again.
    if (!m_downloads) {
        m_downloads = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velmora-clipboard-XXXXXX"));
        if (!m_downloads->isValid()) {
            m_downloads.reset();
            return std::nullopt;
        }
    }
    // Each paste gets a folder of its own: a second paste of a file with the same name never overwrites the
    // first, which an application may still be reading.
    const QString folder = m_downloads->filePath(QString::number(++m_pastes));
    if (!QDir().mkpath(folder))
        return std::nullopt;
    QList<QUrl> urls;
    for (qsizetype i = 0; i < entries->size(); ++i) {
        const TClipboardFileList::TEntry& entry = entries->at(i);
        const QString path = folder + u'/' + entry.Name;
        // The entry's position in the server's list is the file index the channel asks for.
        const bool saved = entry.Directory ? QDir().mkpath(path) : download(folder, quint32(i), path, entry.Size);
        if (!saved) {
            // Half a set of files is worse than none: the paste fails as a whole.
            QDir(folder).removeRecursively();
            return std::nullopt;
        }
        // Only top-level entries become URLs: for a.txt, docs and docs/b.txt the paste offers
        // a.txt and docs, and docs/b.txt comes with its folder.
        if (!entry.Name.contains(u'/'))
            urls.append(QUrl::fromLocalFile(path));
    }
    m_files = urls;
    return m_files;
}

bool TClipboardBridge::download(const QString& folder, quint32 index, const QString& path, std::optional<quint64> size)
{
    // The name was checked when the list was read; the folders on the way are made here.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !QFileInfo(path).absoluteFilePath().startsWith(folder))
        return false;
    // When the list gave no size, the server is asked for it before reading.
    if (!size)
        size = m_channel->RequestFileSize(index, m_timeout);
    if (!size)
        return false;
    QFile file(path);
    // NewOnly refuses a file that already exists, so a name listed twice fails the paste instead
    // of overwriting the first copy.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    quint64 position = 0;
    while (position < *size) {
        // Pieces are at most FileChunk bytes: a 2.5 MiB file is asked for as 1 MiB, 1 MiB and 0.5
        // MiB.
        const quint32 length = quint32(std::min<quint64>(FileChunk, *size - position));
        const std::optional<QByteArray> piece = m_channel->RequestFileRange(index, position, length, m_timeout);
        // An empty piece fails the download; otherwise the position would not advance and the loop
        // would keep asking for the same offset. A short piece advances the position only by its
        // actual size.
        if (!piece || piece->isEmpty() || file.write(*piece) != piece->size())
            return false;
        position += quint64(piece->size());
    }
    return file.flush();
}
