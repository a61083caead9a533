/*
 * Picks out the database failures that get a notice. The hook presents the full-disk one itself,
 * while refusedDatabaseNotice() only builds a notice and leaves showing it to its caller.
 */
#include "app/startup/database_error_hook.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/sqlite_error.h"

namespace {
constexpr int corruptCode = 11; // SQLITE_CORRUPT
constexpr int notADatabaseCode = 26; // SQLITE_NOTADB
} // namespace

DatabaseErrorHook::DatabaseErrorHook(NoticePresenter presenter)
    : presenter_(std::move(presenter))
{
}

void DatabaseErrorHook::operator()(const SqliteError& error) const
{
    if (error.primaryCode() != fullDiskCode || !presenter_) {
        return;
    }
    const auto& table = nas_file_manager::t();
    // With the same key each time, a repeated error replaces the notice on show instead of
    // stacking another.
    presenter_(StartupNotice {table.mine().databaseReadWriteFailed(), table.mine().diskSpaceIsLow(), noticeKey, true, false});
}

std::optional<StartupNotice> refusedDatabaseNotice(const DatabaseError& error, const QString& path)
{
    const auto& table = nas_file_manager::t();
    QString text;
    if (error.kind == DatabaseError::Kind::newerSchema) {
        text = table.startup().databaseNewer();
    } else if (error.isSqlite() && (error.primaryCode() == notADatabaseCode || error.primaryCode() == corruptCode)) {
        text = table.startup().databaseUnreadable();
    } else {
        // Any other failure to open gives no notice.
        return std::nullopt;
    }
    // The path goes on its own line below the reason, so the user can find the file.
    return StartupNotice {table.startup().databaseRefused(), text + QStringLiteral("\n") + path,
        QStringLiteral("databaseRefused"), true, false};
}
