#pragma once

#include "TLogFileFormat.h"
#include "support/TDateFormat.h"
#include "support/TItemRoles.h"
#include "support/TResult.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QThread;

/// The event log, newest entry first, as the table the LOG page shows: Timestamp, Server, Message, Details.
/// Read once at start-up and written at shutdown; once `SaveInBackground` was called, also while the program
/// runs, so that a crash or a kill loses no more than the last moment.
class TEventLog : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { TimestampColumn, ServerColumn, MessageColumn, DetailsColumn, ColumnCount };
    enum Role {
        ImageIndexRole = TItemRoles::ImageIndex,
        SelectedImageIndexRole = TItemRoles::SelectedImageIndex,
        HasLevelRole = TItemRoles::FirstCustom,
    };
    static inline const QString BalloonTitle = QStringLiteral("Velmora Connection Manager");

    explicit TEventLog(QObject* parent = nullptr);
    ~TEventLog() override;

    /// Whether new entries ask for a tray balloon; the options decide.
    void SetBalloonsEnabled(std::function<bool()> enabled) { m_balloonsEnabled = std::move(enabled); }
    /// The clock that stamps new entries (tests pin it).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void SetDateFormat(const TDateFormat& dates) { m_dates = dates; }

    void AddLog(const QString& server, const QString& message, const QString& details, TLogLevel level);
    /// Fills the log from the file, creating an empty file when there is none. Returns the messages to show.
    QStringList LoadLog(const QString& path);
    /// Replaces the file with the whole log, newest first; the old file survives a failed write. A background
    /// save under way is waited for, so that this save is the last word.
    TStatus SaveLog(const QString& path);
    /// From now on the file follows the log by itself: a new entry is on disk about `delay` after it was added
    /// (later while the file is so large that writing it often would keep the disk busy). The whole file is
    /// replaced atomically, as `SaveLog` does, on a worker thread, so the window never waits for the disk.
    void SaveInBackground(const QString& path, std::chrono::milliseconds delay = std::chrono::seconds(1));

    const QList<TLogEntry>& Entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    /// A new entry wants to be shown as a tray balloon for `timeoutSeconds`.
    void balloonRequested(const QString& title, const QString& text, TBalloonKind kind, int timeoutSeconds);
    /// A background save failed; `message` names the file. Said once, until a save succeeds again.
    void backgroundSaveFailed(const QString& message);

private:
    void startBackgroundSave();
    void backgroundSaveDone(quint64 serial, bool saved, std::chrono::milliseconds took);
    void waitForBackgroundSave();

    QList<TLogEntry> m_entries;
    TDateFormat m_dates;
    std::function<bool()> m_balloonsEnabled;
    std::function<QDateTime()> m_clock;

    QString m_savePath;
    std::chrono::milliseconds m_saveDelay{0};
    QTimer m_saveTimer;
    /// The worker writing a snapshot of the entries, while it runs.
    std::unique_ptr<QThread> m_saver;
    /// Tells the results of earlier workers from the one under way.
    quint64 m_saveSerial = 0;
    /// Entries were added while a worker was writing: one more save follows it.
    bool m_savePending = false;
    bool m_saveFailing = false;
};
