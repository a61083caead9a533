/*
 * Lends prepared statements out by SQL text: take() removes an entry, and a CachedStatement gives
 * it back when destroyed. Statements on loan do not count towards the capacity.
 */
#include "nas_sdk/database/statement_cache.h"

#include <utility>

std::optional<StatementCache::Entry> StatementCache::take(std::string_view sql)
{
    const auto found = bySql_.find(sql);
    if (found == bySql_.end()) {
        return std::nullopt;
    }
    const auto position = found->second;
    bySql_.erase(found);
    Entry entry = std::move(*position);
    entries_.erase(position);
    return entry;
}

void StatementCache::give(Entry entry)
{
    // Reset before it is kept, so an idle statement holds no read lock and no bound values.
    entry.statement.reset();
    if (capacity_ == 0 || bySql_.contains(entry.sql)) {
        return; // another run of the same text gave its statement back first: one is enough
    }
    entries_.push_front(std::move(entry));
    bySql_.emplace(entries_.front().sql, entries_.begin());
    if (entries_.size() > capacity_) {
        // The back was returned longest ago; its text is needed here before the entry goes.
        bySql_.erase(entries_.back().sql);
        entries_.pop_back();
    }
}

CachedStatement::~CachedStatement()
{
    if (entry_) {
        cache_->give(std::move(*entry_));
    }
}
