/*
 * Checks THistoryModel, which lists each used element under a header row for its day. Days run
 * newest first, later times come first within a day, and elements never used get no row. Rebuild
 * compares against the rows it already has and returns whether anything changed. It updates the
 * rows without a model reset, so persistent indexes such as a view's selection stay on their
 * entries. Display text follows the current options, so changing HistoryCaption shows without a
 * rebuild.
 */
#include "core/THistoryModel.h"
#include "core/TQVRDElementList.h"
#include "persist/TOptions.h"
#include "support/TDateFormat.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
/// The rows as text: "# day" for a header, the element's name for an entry.
QStringList rowsOf(const THistoryModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        // Headers are recognized through HeaderRole. Entries are named through their element
        // rather than the display text, so a caption option cannot change what is compared.
        rows.append(index.data(THistoryModel::HeaderRole).toBool() ? QStringLiteral("# ") + index.data().toString()
                                                                   : model.ElementAt(row)->Name());
    }
    return rows;
}
} // namespace

/// The history list's rows, and what a rebuild tells the views.
class TestHistoryModel : public QObject
{
    Q_OBJECT

private:
    // The C locale keeps the formatted dates the same on every machine, so day() matches the
    // model's headers.
    TDateFormat m_dates{QLocale::c()};
    TOptions m_options;
    std::unique_ptr<TQVRDElementList> m_list;

    TQVRDElement* add(const QString& name, const QDateTime& lastUsed)
    {
        // Each element gets its own path and an address built from its name, which the %IP%
        // caption check reads back.
        auto record = std::make_unique<TRDPFile>(QStringLiteral("/c/") + name + QStringLiteral(".rdp"));
        record->FullAddress = name + QStringLiteral(".example");
        TQVRDElement* e = m_list->Add(std::move(record));
        e->LastUsed = lastUsed;
        return e;
    }
    // Builds a header row the way rowsOf prints it, formatted by the same TDateFormat the model
    // uses.
    QString day(int y, int m, int d) const { return QStringLiteral("# ") + m_dates.formatShortDate(QDate(y, m, d)); }

private Q_SLOTS:
    void init()
    {
        m_list = std::make_unique<TQVRDElementList>();
        // A fresh list and fresh options for each test, because tests change HistoryCaption and
        // the elements' last-used times.
        m_options = TOptions();
    }

    void daysNewestFirstAcrossMidnight()
    {
        THistoryModel model(m_dates, m_options);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        add(QStringLiteral("late"), QDateTime(QDate(2026, 12, 12), QTime(23, 59)));
        add(QStringLiteral("never"), {});
        add(QStringLiteral("early"), QDateTime(QDate(2026, 12, 13), QTime(0, 1)));
        QVERIFY(model.Rebuild(*m_list));
        // Two minutes apart across midnight puts the entries under two days, with the later day
        // first. The element without a time gets no row.
        QCOMPARE(rowsOf(model),
                 (QStringList{day(2026, 12, 13), QStringLiteral("early"), day(2026, 12, 12), QStringLiteral("late")}));
        // Headers take no selection; entries carry their file and state picture.
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable));
        QVERIFY(model.flags(model.index(1, 0)) & Qt::ItemIsSelectable);
        QCOMPARE(model.index(1, 0).data(THistoryModel::PathRole).toString(), QStringLiteral("/c/early.rdp"));
        // Only entries carry a picture index; the header's is invalid.
        QCOMPARE(model.index(1, 0).data(TItemRoles::ImageIndex).toInt(), 0);
        QVERIFY(!model.index(0, 0).data(TItemRoles::ImageIndex).isValid());

        m_options.HistoryCaption = QStringLiteral("%IP%");
        // The display text reflects the option at once, without Rebuild, and %IP% shows the
        // element's address.
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("early.example"));
    }

    void rebuildChangesOnlyWhatMoved()
    {
        THistoryModel model(m_dates, m_options);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        TQVRDElement* a = add(QStringLiteral("a"), QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        TQVRDElement* b = add(QStringLiteral("b"), QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
        TQVRDElement* c = add(QStringLiteral("c"), QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        model.Rebuild(*m_list);
        QCOMPARE(rowsOf(model), (QStringList{day(2026, 6, 1), QStringLiteral("c"), QStringLiteral("b"), day(2026, 3, 1),
                                             QStringLiteral("a")}));

        // Nothing changed: not a single signal.
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Rebuild returns false when the rows would stay the same.
        QVERIFY(!model.Rebuild(*m_list));
        QCOMPARE(layouts.size() + inserts.size() + removals.size() + resets.size(), 0);

        // "a" connects today: its day goes (it was alone), today's comes on top; "b" stays where the view had it.
        const QPersistentModelIndex selectedB = model.index(2, 0);
        a->LastUsed = QDateTime(QDate(2026, 12, 13), QTime(8, 0));
        QVERIFY(model.Rebuild(*m_list));
        QCOMPARE(rowsOf(model), (QStringList{day(2026, 12, 13), QStringLiteral("a"), day(2026, 6, 1),
                                             QStringLiteral("c"), QStringLiteral("b")}));
        // a's old day lost its only entry and goes, and no reset is sent. The persistent index for
        // b therefore follows it from row 2 to row 4.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(selectedB.row(), 4);
        QCOMPARE(model.RowOf(b), 4);

        // Removed from the list: its day stays while "b" has it.
        c->LastUsed = QDateTime();
        // Clearing c's time drops its row, and the June header stays because b still falls on that
        // day.
        QVERIFY(model.Rebuild(*m_list));
        QCOMPARE(rowsOf(model),
                 (QStringList{day(2026, 12, 13), QStringLiteral("a"), day(2026, 6, 1), QStringLiteral("b")}));
        QCOMPARE(model.RowOf(c), -1);
    }
};

// Runs the tests with a core application only, which is enough for models and signal spies.
QTEST_GUILESS_MAIN(TestHistoryModel)
#include "tst_historymodel.moc"
