/*
 * Keeps the DLNA state in two layers: the record last reported by the device and a working list of
 * single folders that the user edits. Reading, starting and stopping replace both layers through
 * takeRecord, while adding and removing touch only the working list. confirmChanges compares the
 * layers for one user and sends the difference; cancelChanges rebuilds the list from the record.
 * Requests go through answerOf, which turns an exception into an empty answer, and after each wait
 * the guard is tested before a member is used.
 */
#include "app/pages/setting/share/dlna_view_model.h"

#include "nas_core/error/kit_error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/setting/nas_file_svr.h"
#include "nas_sdk/log/log.h"

#include <exception>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;

// Rejects text with control characters such as a line break, a tab or a null character. Empty text
// passes.
bool isPlainText(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

// The record's members that have the expected types; others are left out.
DlnaRecord recordOf(const SdkDlna& answer)
{
    // Starts as disabled with no folders, which is also the result for an answer that is not a
    // JSON object.
    DlnaRecord record;
    const Json& json = answer.json();
    if (!json.is_object()) {
        return record;
    }
    if (const auto enable = json.find("enable"); enable != json.end() && enable->is_boolean()) {
        record.enable = enable->get<bool>();
    }
    const auto dirs = json.find("dirs");
    if (dirs == json.end() || !dirs->is_array()) {
        return record;
    }
    for (const Json& dir : *dirs) {
        // The order of the tests matters: on a const JSON object, operator[] needs an existing
        // key, so contains must come first.
        if (!dir.is_object() || !dir.contains("uname") || !dir["uname"].is_string()) {
            continue;
        }
        DlnaDir entry;
        entry.uname = QString::fromStdString(dir["uname"].get<std::string>());
        // A name with control characters drops the whole entry, whereas a bad path below drops
        // only that path.
        if (!isPlainText(entry.uname)) {
            continue;
        }
        // Only a real boolean true disables the entry; a missing member or another type counts as
        // enabled.
        entry.userDisabled = dir.contains("user_disabled") && dir["user_disabled"].is_boolean() && dir["user_disabled"].get<bool>();
        if (dir.contains("paths") && dir["paths"].is_array()) {
            for (const Json& path : dir["paths"]) {
                if (!path.is_string()) {
                    continue;
                }
                const QString text = QString::fromStdString(path.get<std::string>());
                // The first of several equal paths is kept.
                if (isPlainText(text) && !entry.paths.contains(text)) {
                    entry.paths << text;
                }
            }
        }
        record.dirs << entry;
    }
    return record;
}

// The user's visible folders in a list of entries.
QStringList pathsOf(const QList<DlnaDir>& dirs, const QString& uname)
{
    QStringList paths;
    for (const DlnaDir& dir : dirs) {
        // Several entries with the same name are joined into one list.
        if (dir.uname == uname && !dir.userDisabled) {
            paths << dir.paths;
        }
    }
    return paths;
}

// Takes the task by value so that it lives in this coroutine's frame while it is awaited. Callers
// then have one failure test: no answer, or an answer with a false status.
QCoro::Task<std::optional<SdkResponse<SdkDlna>>> answerOf(QCoro::Task<SdkResponse<SdkDlna>> call)
{
    try {
        SdkResponse<SdkDlna> answer = co_await std::move(call);
        co_return answer;
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("DlnaViewModel: no answer: ") + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
}

// No answer at all is looked up as an empty message.
QString errorOf(const std::optional<SdkResponse<SdkDlna>>& answer)
{
    return nas_core::ErrorExtension::getErrorCode(answer.has_value() ? answer->msg : QString());
}

} // namespace

QString DlnaItem::toString() const
{
    return QStringLiteral("DlnaItem{uname: ") + uname + QStringLiteral(", paths: ") + paths + QLatin1Char('}');
}

DlnaViewModel::DlnaViewModel(QObject* parent)
    : QObject(parent)
{
}

// Flattens the entries to one item per path, in order. An entry u1 with "/a" and "/b" plus a
// disabled u2 gives two items, both of u1.
QList<DlnaItem> DlnaViewModel::itemsOf(const QList<DlnaDir>& dirs)
{
    QList<DlnaItem> items;
    for (const DlnaDir& dir : dirs) {
        if (dir.userDisabled) {
            continue;
        }
        for (const QString& path : dir.paths) {
            items << DlnaItem {dir.uname, path};
        }
    }
    return items;
}

void DlnaViewModel::takeRecord(const DlnaRecord& record)
{
    dlnaRecord = record;
    isStart = record.enable;
    // Replaces the working list, so unsaved additions and removals are lost whenever a record is
    // taken.
    dlnaItems = itemsOf(record.dirs);
}

QCoro::Task<> DlnaViewModel::getDlnaService()
{
    // Held until the coroutine ends, waiting time included, so isIdle covers the whole request.
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    auto reading = answerOf(NasFileSvr::getDlna());
    const auto answer = co_await std::move(reading);
    if (alive && answer.has_value() && answer->status) {
        takeRecord(recordOf(answer->data));
    }
}

QCoro::Task<DlnaOutcome> DlnaViewModel::startDlnaService()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    auto sending = answerOf(NasFileSvr::startDlnaService());
    const auto answer = co_await std::move(sending);
    DlnaOutcome outcome;
    if (!alive) {
        co_return outcome;
    }
    if (answer.has_value() && answer->status) {
        outcome.ok = true;
        DlnaRecord record = recordOf(answer->data);
        // The successful call decides, not the answer: a reply without "enable" is parsed as false
        // and would show the service as off right after it started.
        record.enable = true;
        takeRecord(record);
        co_return outcome;
    }
    // Only the flag is cleared; the record and the working list keep their values.
    isStart = false;
    outcome.toast = errorOf(answer);
    co_return outcome;
}

QCoro::Task<DlnaOutcome> DlnaViewModel::stopDlnaService()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    auto sending = answerOf(NasFileSvr::stopDlnaService());
    const auto answer = co_await std::move(sending);
    DlnaOutcome outcome;
    if (!alive) {
        co_return outcome;
    }
    if (answer.has_value() && answer->status) {
        outcome.ok = true;
        DlnaRecord record = recordOf(answer->data);
        // Set by hand for the same reason as in startDlnaService, here to false.
        record.enable = false;
        takeRecord(record);
        co_return outcome;
    }
    // A failed stop says why; the switch stays on.
    outcome.toast = errorOf(answer);
    co_return outcome;
}

void DlnaViewModel::addDlnaPaths(const QString& uname, const QString& path)
{
    // The leading slash test also refuses an empty path. A refused path or a duplicate is ignored
    // without a message.
    if (!path.startsWith(QLatin1Char('/')) || !isPlainText(path)) {
        return;
    }
    const DlnaItem item {uname, path};
    if (dlnaItems.value().contains(item)) {
        return;
    }
    // Edits a copy and assigns it back, because the assignment is what lets the observable
    // announce the change.
    QList<DlnaItem> items = dlnaItems.value();
    items << item;
    dlnaItems = items;
}

bool DlnaViewModel::removeDlnaPath(const DlnaItem& item, const QString& uname)
{
    if (item.uname != uname) {
        return false;
    }
    QList<DlnaItem> items = dlnaItems.value();
    const qsizetype at = items.indexOf(item);
    if (at < 0) {
        return false;
    }
    items.removeAt(at);
    dlnaItems = items;
    return true;
}

void DlnaViewModel::cancelChanges()
{
    dlnaItems = itemsOf(dlnaRecord.value().dirs);
}

// The name is taken by value because the coroutine outlives the caller's string. With "/a" and
// "/b" in the record and "/b" and "/c" in the working list, added is "/c" and removed is "/a".
QCoro::Task<DlnaOutcome> DlnaViewModel::confirmChanges(QString uname)
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    const QStringList server = pathsOf(dlnaRecord.value().dirs, uname);
    QStringList local;
    for (const DlnaItem& item : dlnaItems.value()) {
        if (item.uname == uname) {
            local << item.paths;
        }
    }
    QStringList added;
    for (const QString& path : local) {
        if (!server.contains(path) && !added.contains(path)) {
            added << path;
        }
    }
    QStringList removed;
    for (const QString& path : server) {
        if (!local.contains(path) && !removed.contains(path)) {
            removed << path;
        }
    }
    DlnaOutcome outcome;
    outcome.ok = true;
    // No request is sent, and the caller gets a success, so the dialog closes as after a save.
    if (added.isEmpty() && removed.isEmpty()) {
        Log::i(QStringLiteral("confirmChanges: nothing changed"));
        co_return outcome;
    }
    // Taken before the first wait, so a failed removal can restore exactly what the user had
    // confirmed.
    const QList<DlnaItem> edits = dlnaItems.value();
    if (!added.isEmpty()) {
        auto adding = answerOf(NasFileSvr::addDlnaPaths(added));
        const auto answer = co_await std::move(adding);
        if (!alive) {
            co_return outcome;
        }
        if (!answer.has_value() || !answer->status) {
            outcome.ok = false;
            outcome.toast = errorOf(answer);
            co_return outcome;
        }
        const DlnaRecord record = recordOf(answer->data);
        // Only the record moves on here. If the removal below fails, the next confirm compares
        // with this newer record and does not send additions it already contains.
        dlnaRecord = record;
        isStart = record.enable;
    }
    if (!removed.isEmpty()) {
        auto removing = answerOf(NasFileSvr::removeDlnaPath(removed));
        const auto answer = co_await std::move(removing);
        if (!alive) {
            co_return outcome;
        }
        if (!answer.has_value() || !answer->status) {
            outcome.ok = false;
            outcome.toast = errorOf(answer);
            // The working list keeps the edits that were not saved.
            dlnaItems = edits;
            co_return outcome;
        }
        const DlnaRecord record = recordOf(answer->data);
        dlnaRecord = record;
        isStart = record.enable;
    }
    // From here the list shows what the device reported, even where that differs from the edits.
    dlnaItems = itemsOf(dlnaRecord.value().dirs);
    co_return outcome;
}

QString DlnaViewModel::getFolders() const
{
    QStringList names;
    for (const DlnaItem& item : dlnaItems.value()) {
        // The last non-empty piece becomes the name: u1 with "/media/Films" gives "Films", and u1
        // with "/" gives "u1".
        const QString whole = item.uname + QLatin1Char('/') + item.paths;
        const QStringList pieces = whole.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        names << (pieces.isEmpty() ? whole : pieces.last());
    }
    return names.join(QStringLiteral(", "));
}
