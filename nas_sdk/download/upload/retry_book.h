#pragma once

#include <QtGlobal>

#include <chrono>
#include <map>
#include <optional>

// The jobs whose last try failed (a device length that could not be learnt, an upload the device
// never confirmed): when each may be tried again, and when to give up. The delay starts at `first` and doubles up to `max`; the `tries`-th failure gives up.
class RetryBook {
public:
    RetryBook(std::chrono::milliseconds first, std::chrono::milliseconds max, int tries);

    // Records a failure at `nowMs`: the delay until the next try, or none when the job has had
    // its tries (it is then forgotten).
    std::optional<std::chrono::milliseconds> failed(qint64 id, qint64 nowMs);
    // False while the job waits for its next try.
    bool isDue(qint64 id, qint64 nowMs) const;
    void forget(qint64 id) { entries_.erase(id); }
    // The time of the earliest next try, or none when no job waits.
    std::optional<qint64> nextDueMs() const;

private:
    struct Entry {
        int failures = 0;
        qint64 dueMs = 0;
    };

    std::chrono::milliseconds first_;
    std::chrono::milliseconds max_;
    int tries_;
    std::map<qint64, Entry> entries_;
};
