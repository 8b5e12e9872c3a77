#pragma once

#include "session/TIcmpEcho.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>

class QPushButton;
class QTreeWidget;
class TPingRun;

/// "Server Keep Alive Ping": one echo request to every connection, each row showing whether its server
/// answered. The window stays usable throughout: the requests run side by side in the background (see
/// `TPingRun`), each row taking its picture as its answer or time-out arrives. A host that cannot be looked
/// up marks its row with the reason and the others go on. Cancel and Escape end the run at once and close.
class TFormPing : public QDialog
{
    Q_OBJECT

public:
    /// A row's state picture.
    enum State { RequestUnderWay = 7, NoReply = 8, ReplyReceived = 9 };
    enum Column { ColumnNr, ColumnHost, ColumnIP, ColumnResult };
    /// A row's state (none before its first request) and its connection's element number, in column 0.
    static constexpr int StateRole = Qt::UserRole;
    static constexpr int ElementRole = Qt::UserRole + 1;

    /// A connection to ask: its element number, its name and its address as stored.
    struct Target
    {
        int Number = 0;
        QString Name;
        QString Address;
    };

    explicit TFormPing(QWidget* parent = nullptr);

    /// Before the dialog shows: one row per target in order, numbered from 1, none with a state yet.
    void FillList(const QList<Target>& targets);
    /// Sends the requests; "Start" stays disabled until every row has ended.
    void BitBtnStartClick();
    /// Ends the run and closes the dialog.
    void BitBtnCancelClick();
    /// How long each request waits for its answer.
    void SetTimeout(int milliseconds) { m_timeout = milliseconds; }

    QTreeWidget& ListViewStatus() const { return *m_list; }
    QPushButton& StartButton() const { return *m_start; }
    QPushButton& CancelButton() const { return *m_cancel; }
    TPingRun& Run() const { return *m_run; }

    static QIcon StateIcon(int state);

Q_SIGNALS:
    /// The server of a row answered; the number is its connection's element number.
    void answered(int elementNumber);

public:
    /// Escape and the window's close button cancel as "Cancel" does.
    void reject() override;

private:
    void setRowState(int row, State state, const QString& result);
    void rowsStarted(int first, int last);
    void rowFinished(int row, TIcmpEcho::Outcome outcome, const QString& address, const QString& error);

    QTreeWidget* m_list;
    QPushButton* m_start;
    QPushButton* m_cancel;
    TPingRun* m_run;
    /// The three pictures, made once: a run over many rows sets them often.
    QIcon m_underWay;
    QIcon m_noReply;
    QIcon m_replyReceived;
    int m_timeout = TIcmpEcho::DefaultTimeout;
};
