#pragma once

#include "nas_sdk/transfer/job_enumerations.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

class SqliteConnection;

// Commits that changed job rows of one direction only are announced under a table name of that
// direction ("job:<action>") instead of "job", so that the transfer services of the other
// direction are not woken by them. A watch of "job" is woken by every job change, directed or
// not; a watch of "job:<action>" by the changes of its direction and by every change whose
// direction is unknown (a deletion, or more rows than are looked up), which are announced as
// "job" as before.
namespace JobDirectionNotice {

inline const QString jobTable = QStringLiteral("job");

// Job rows changed by one transaction beyond this many are not looked up: "job" is announced.
inline constexpr std::size_t rowLimit = 64;

// The table name of the job rows of tasks of `action`.
QString jobTableOf(JobAction action);

// Whether a watch reading `watched` is woken by a commit announced as changing `changed`.
bool wakes(const QString& watched, const QString& changed);

// The directions of the job rows looked up so far. A job's task, and so its direction, never
// changes while the row lives; a deleted row's id may come back for another task, so the owner
// forgets them all whenever job rows may have been deleted.
class DirectionMemo {
public:
    // Rows kept at most; past it the memo starts again.
    static constexpr std::size_t capacity = 100000;

    std::optional<JobAction> find(qint64 row) const;
    void remember(qint64 row, JobAction action);
    void forget() { actions_.clear(); }
    std::size_t size() const { return actions_.size(); }

private:
    std::unordered_map<qint64, JobAction> actions_;
};

// `tables` as announced: when it holds "job" and `jobRows` (the changed job rows, none deleted)
// are all found, "job" is replaced by the tables of their tasks' directions. Reads the tasks of
// the rows `memo` does not hold on `connection`, outside any transaction, and remembers them; on
// any failure `tables` stays as it is.
QSet<QString> announced(SqliteConnection& connection, QSet<QString> tables, const std::vector<qint64>& jobRows,
                        DirectionMemo& memo);
// The same without a memo: every row is looked up.
QSet<QString> announced(SqliteConnection& connection, QSet<QString> tables, const std::vector<qint64>& jobRows);

} // namespace JobDirectionNotice
