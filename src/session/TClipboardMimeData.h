#pragma once

#include <QMimeData>
#include <QPointer>

class TClipboardBridge;

/// What a session's server offers on its clipboard, put on the local clipboard without its data: the data
/// is fetched from the server when a local application pastes. Lives on the user-interface thread.
class TClipboardMimeData : public QMimeData
{
    Q_OBJECT

public:
    /// `serial` names the server's announcement this stands for; once the server announces anew, it offers
    /// nothing more.
    TClipboardMimeData(TClipboardBridge* source, quint64 serial, const QStringList& formats);

    const TClipboardBridge* Source() const { return m_source; }
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QPointer<TClipboardBridge> m_source;
    quint64 m_serial;
    QStringList m_formats;
};
