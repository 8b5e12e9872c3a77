#pragma once

#include "TClientEvent.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;
class TMsRdpClient5;

/// What a session shows over its picture while it tries to get a dropped connection back: which attempt of
/// how many, and a way to stop trying. It goes when the session is back or has ended.
class TReconnectOverlay : public QFrame
{
    Q_OBJECT

public:
    TReconnectOverlay(TMsRdpClient5* client, QWidget* parent);

    QString Text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clientEvent(TClientEvent event, int value, int extra);
    void place();

    QPointer<TMsRdpClient5> m_client;
    QLabel* m_text;
    QPushButton* m_giveUp;
};
