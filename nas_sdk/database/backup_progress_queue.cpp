/*
 * Pairs a queue of row ids with a map of their reports; both gain and lose an id together, which
 * is why takeFirst uses its look-up unchecked.
 */
#include "nas_sdk/database/backup_progress_queue.h"

void BackupProgressQueue::push(const SendProgressMessage& message)
{
    // True only for a new id, so a row reporting again keeps its place.
    if (newest_.insert_or_assign(message.id, message).second) {
        order_.push_back(message.id);
    }
}

std::optional<SendProgressMessage> BackupProgressQueue::takeFirst()
{
    if (order_.empty()) {
        return std::nullopt;
    }
    const qint64 id = order_.front();
    order_.pop_front();
    const auto entry = newest_.find(id);
    SendProgressMessage message = entry->second;
    newest_.erase(entry);
    return message;
}

void BackupProgressQueue::keep(const SendProgressMessage& message)
{
    if (newest_.try_emplace(message.id, message).second) {
        order_.push_back(message.id);
    }
}
