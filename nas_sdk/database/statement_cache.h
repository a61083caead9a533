#pragma once

#include "nas_sdk/database/sqlite_statement.h"

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// The prepared statements of one connection, kept by their SQL text for the next run of the
// same text, the least recently used dropped past `capacity`. A statement is taken out while
// it runs, so a statement that runs inside another run of its own text gets one of its own.
class StatementCache {
public:
    explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    struct Entry {
        std::string sql;
        SqliteStatement statement;
    };

    // The kept statement of `sql`, taken out of the cache; nothing when none is kept.
    std::optional<Entry> take(std::string_view sql);
    // Keeps a statement that ran (it is reset and unbound here).
    void give(Entry entry);

    std::size_t size() const { return entries_.size(); }

private:
    std::size_t capacity_;
    std::list<Entry> entries_; // most recently given first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> bySql_;
};

// A statement of a StatementCache for the length of one run: given back when destroyed. It
// must not outlive the connection whose cache it came from.
class CachedStatement {
public:
    CachedStatement(StatementCache& cache, StatementCache::Entry entry) : cache_(&cache), entry_(std::move(entry)) {}
    CachedStatement(CachedStatement&& other) noexcept
        : cache_(other.cache_), entry_(std::exchange(other.entry_, std::nullopt))
    {
    }
    CachedStatement& operator=(CachedStatement&&) = delete;
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    ~CachedStatement();

    SqliteStatement& operator*() { return entry_->statement; }
    SqliteStatement* operator->() { return &entry_->statement; }

private:
    StatementCache* cache_;
    std::optional<StatementCache::Entry> entry_;
};
