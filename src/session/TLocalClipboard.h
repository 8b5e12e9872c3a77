#pragma once

#include <QObject>

class QMimeData;

/// The local side of the shared clipboard: what the user copied on this desktop, in any format. Used on the
/// user-interface thread only.
class TLocalClipboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    /// None when the clipboard is empty. Valid until the clipboard changes.
    virtual const QMimeData* MimeData() const = 0;
    /// Takes ownership of `data`.
    virtual void SetMimeData(QMimeData* data) = 0;

Q_SIGNALS:
    void changed();
};

/// The desktop's clipboard.
class TQtClipboard : public TLocalClipboard
{
    Q_OBJECT

public:
    explicit TQtClipboard(QObject* parent = nullptr);
    const QMimeData* MimeData() const override;
    void SetMimeData(QMimeData* data) override;
};
