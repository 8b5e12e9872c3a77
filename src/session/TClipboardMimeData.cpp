/*
 * Stands in for the server's clipboard on the local one: it lists the offered formats and fetches
 * the data through the bridge only when asked.
 */
#include "TClipboardMimeData.h"

#include "TClipboardBridge.h"

TClipboardMimeData::TClipboardMimeData(TClipboardBridge* source, quint64 serial, const QStringList& formats)
    : m_source(source)
    , m_serial(serial)
    , m_formats(formats)
{}

QStringList TClipboardMimeData::formats() const
{
    return m_formats;
}

bool TClipboardMimeData::hasFormat(const QString& mimeType) const
{
    return m_formats.contains(mimeType);
}

QVariant TClipboardMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    // The QPointer becomes null once the bridge is destroyed, so a late paste gets an empty
    // QVariant. The serial is passed along with each fetch.
    if (!m_source || !m_formats.contains(mimeType))
        return {};
    return m_source->Fetch(mimeType, type, m_serial);
}
