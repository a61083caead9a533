/*
 * Turns SQLite's hook calls into two records of what changed: table names, and row ids of one
 * chosen table. Both gather as pending during a transaction, and the commit hook moves them to the
 * committed side, where they wait to be taken. The rollback hook discards them. A row list without
 * a value means the ids are unknown, which differs from an empty list.
 */
#include "nas_sdk/database/table_change_tracker.h"

#include <sqlite3.h>

#include <algorithm>

void TableChangeTracker::install(sqlite3* connection)
{
    // Each hook gets `this` back as its first argument, which is how the static callbacks reach
    // their tracker. A connection holds one hook of each kind, so these replace any set before.
    sqlite3_update_hook(connection, &TableChangeTracker::onUpdate, this);
    sqlite3_commit_hook(connection, &TableChangeTracker::onCommit, this);
    sqlite3_rollback_hook(connection, &TableChangeTracker::onRollback, this);
}

void TableChangeTracker::uninstall(sqlite3* connection)
{
    sqlite3_update_hook(connection, nullptr, nullptr);
    sqlite3_commit_hook(connection, nullptr, nullptr);
    sqlite3_rollback_hook(connection, nullptr, nullptr);
}

void TableChangeTracker::recordRowsOf(const QString& table, std::size_t limit)
{
    rowTable_ = table.toUtf8();
    rowLimit_ = limit;
}

std::optional<std::vector<qint64>> TableChangeTracker::takeCommittedRows()
{
    // Leaves a known, empty list behind, so recording starts afresh even after the rows had become
    // unknown.
    return std::exchange(committedRows_, std::vector<qint64> {});
}

void TableChangeTracker::onUpdate(void* tracker, int operation, const char* /*database*/, const char* table,
                                  long long rowId)
{
    auto* self = static_cast<TableChangeTracker*>(tracker);
    self->pending_.insert(QString::fromUtf8(table));
    if (self->rowTable_.isEmpty() || !self->pendingRows_ || self->rowTable_ != table) {
        return;
    }
    if (operation == SQLITE_DELETE || self->pendingRows_->size() >= self->rowLimit_) {
        // From here the missing list makes the check above skip further rows until the transaction
        // ends.
        self->pendingRows_.reset();
        return;
    }
    // A row changed twice in one transaction (a folder above several finished files) counts once.
    if (std::find(self->pendingRows_->begin(), self->pendingRows_->end(), rowId) == self->pendingRows_->end()) {
        self->pendingRows_->push_back(rowId);
    }
}

int TableChangeTracker::onCommit(void* tracker)
{
    auto* self = static_cast<TableChangeTracker*>(tracker);
    // lastCommitted_ is replaced by each commit, while committed_ grows until it is taken.
    self->lastCommitted_ = std::exchange(self->pending_, {});
    self->committed_.unite(self->lastCommitted_);
    std::optional<std::vector<qint64>> rows = std::exchange(self->pendingRows_, std::vector<qint64> {});
    if (!rows) {
        // One transaction with unknown rows makes the whole span since the last take unknown;
        // later commits add nothing to it.
        self->committedRows_.reset();
    } else if (self->committedRows_) {
        self->committedRows_->insert(self->committedRows_->end(), rows->begin(), rows->end());
    }
    return 0; // let the commit go ahead
}

void TableChangeTracker::onRollback(void* tracker)
{
    auto* self = static_cast<TableChangeTracker*>(tracker);
    self->pending_.clear();
    self->pendingRows_ = std::vector<qint64> {};
}
