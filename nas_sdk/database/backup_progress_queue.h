#pragma once

#include "nas_sdk/transfer/send_progress_message.h"

#include <QtGlobal>

#include <cstddef>
#include <deque>
#include <optional>
#include <unordered_map>

// The progress reports of photo backups not yet written, one entry per row in the order the rows
// first reported. Only a row's newest report is written, so an entry keeps just that one: a
// report costs one look-up, and the queue holds at most one report per uploading file.
class BackupProgressQueue {
public:
    // Replaces the row's report, or makes a new entry for the row at the end.
    void push(const SendProgressMessage& message);
    // Removes the first entry and answers its report; nothing when the queue is empty.
    std::optional<SendProgressMessage> takeFirst();
    // Puts back a report whose write failed, at the end, unless a newer report of its row has
    // arrived meanwhile (that one is written instead).
    void keep(const SendProgressMessage& message);

    bool empty() const { return order_.empty(); }
    std::size_t size() const { return order_.size(); }

private:
    std::deque<qint64> order_;
    std::unordered_map<qint64, SendProgressMessage> newest_;
};
