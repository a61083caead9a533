#include "nas_sdk/database/table_change_tracker.h"

#include <sqlite3.h>

void TableChangeTracker::install(sqlite3* connection)
{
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

void TableChangeTracker::onUpdate(void* tracker, int /*operation*/, const char* /*database*/, const char* table,
                                  long long /*rowId*/)
{
    static_cast<TableChangeTracker*>(tracker)->pending_.insert(QString::fromUtf8(table));
}

int TableChangeTracker::onCommit(void* tracker)
{
    auto* self = static_cast<TableChangeTracker*>(tracker);
    self->lastCommitted_ = std::exchange(self->pending_, {});
    self->committed_.unite(self->lastCommitted_);
    return 0; // let the commit go ahead
}

void TableChangeTracker::onRollback(void* tracker)
{
    static_cast<TableChangeTracker*>(tracker)->pending_.clear();
}
