#pragma once

#include "app/startup/startup_notice.h"

struct DatabaseError;
struct SqliteError;

// The local database's error hook: a full disk (primary result code 13) shows one notice,
// however many errors follow; every other error is left to its caller.
class DatabaseErrorHook {
public:
    static constexpr int fullDiskCode = 13;
    static inline const QString noticeKey = QStringLiteral("databaseReadWriteFailed");

    explicit DatabaseErrorHook(NoticePresenter presenter);

    void operator()(const SqliteError& error) const;

private:
    NoticePresenter presenter_;
};

// The notice for a database the client refuses to open (a newer schema, not a database, or
// damaged), naming the file; nothing for any other outcome.
std::optional<StartupNotice> refusedDatabaseNotice(const DatabaseError& error, const QString& path);
