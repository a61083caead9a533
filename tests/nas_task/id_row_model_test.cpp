// The id-keyed list model: a new result changes only the rows that differ, moves rows whose
// place changed and keeps the views' persistent indexes (selection, hover) on their records.
#include "nas_task/controller/id_row_model.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hands whole lists of id and text records to setRows() of a minimal model and checks what a view
// would observe. The model supplies only the id function and the display text, so the row
// bookkeeping under test is that of the base class. Each test sets a first list, attaches spies or
// a persistent index, then sets a second list and compares.
struct Record {
    int id = 0;
    std::string text;
    bool operator==(const Record&) const = default;
};

class RecordModel final : public IdRowModel<Record, int> {
public:
    RecordModel()
        : IdRowModel<Record, int>([](const Record& record) { return record.id; })
    {
    }

protected:
    QVariant roleData(const Record& record, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QString::fromStdString(record.text)) : QVariant();
    }
};

std::vector<int> idsOf(const RecordModel& model)
{
    std::vector<int> ids;
    for (const Record& record : model.rows()) {
        ids.push_back(record.id);
    }
    return ids;
}

TEST(IdRowModel, SameOrderReportsOnlyChangedRows)
{
    RecordModel model;
    model.setRows({{1, "a"}, {2, "b"}, {3, "c"}});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Only record 2 differs, "b" against "B", so a single dataChanged for row 1 is expected and no
    // reset.
    model.setRows({{1, "a"}, {2, "B"}, {3, "c"}});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model.lastUpdate().changed, 1);
    model.setRows({{1, "a"}, {2, "B"}, {3, "c"}});
    // The spy counts across both updates, so a total still at 1 means the identical list emitted
    // nothing.
    EXPECT_EQ(changed.count(), 1);
}

TEST(IdRowModel, MovesInsertsAndRemovesKeepPersistentIndexes)
{
    RecordModel model;
    model.setRows({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
    const QPersistentModelIndex selected = model.index(2); // record 3
    // Record 3 moves from row 2 to row 0, record 2 goes, record 5 arrives, and record 4 keeps row
    // 3 but changes its text. That gives one removal, one insertion and one change.
    model.setRows({{3, "c"}, {5, "e"}, {1, "a"}, {4, "d2"}});
    EXPECT_EQ(idsOf(model), (std::vector<int> {3, 5, 1, 4}));
    ASSERT_TRUE(selected.isValid());
    EXPECT_EQ(selected.row(), 0);
    EXPECT_EQ(model.rowOf(4), 3);
    EXPECT_EQ(model.rowOf(2), -1);
    EXPECT_EQ(model.lastUpdate().removed, 1);
    EXPECT_EQ(model.lastUpdate().inserted, 1);
    EXPECT_EQ(model.lastUpdate().changed, 1);
    EXPECT_EQ(model.data(model.index(3), Qt::DisplayRole).toString(), QStringLiteral("d2"));

    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.rowOf(3), -1);
}

} // namespace
