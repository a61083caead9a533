#pragma once

#include "nas_sdk/struct/sdk_cloud_records.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <QString>

#include <vector>

// One offline-download task as the lists keep it: the fields its row, its name, its folder and
// its removal read, taken once from the device's record. A task of a thousand files keeps only
// its first and last path, so that comparing two answers costs a few fields per task.
struct Aria2Task {
    QString gid;
    // "active", "waiting", "paused", "error", "complete" or "removed".
    QString status;
    // The absolute device folder the task downloads into.
    QString dir;
    // Bytes; a missing or malformed number reads as -1.
    qint64 totalLength = -1;
    qint64 completedLength = -1;
    qint64 downloadSpeed = -1;
    qsizetype fileCount = 0;
    QString firstPath;
    QString lastPath;
    // The torrent's name and mode ("single" for one file); empty for a plain link.
    QString torrentName;
    QString torrentMode;

    bool operator==(const Aria2Task&) const = default;

    static Aria2Task from(const SdkAria2ListItem& item);
};

// The three lists and the counters of one list answer, in the order the tabs show them.
struct Aria2Lists {
    // "active", "paused" and "waiting" tasks, in answer order.
    std::vector<Aria2Task> downloading;
    // "paused" and "waiting" tasks, in answer order.
    std::vector<Aria2Task> waiting;
    // "complete", "error" and "removed" tasks, the last of the answer first.
    std::vector<Aria2Task> completed;
    qint64 numActive = 0;
    qint64 numWaiting = 0;
    qint64 numStoppedTotal = 0;

    // Reads an answer's items: a task whose gid came before is left out (the lists are keyed
    // by gid), and each list keeps at most `limit` tasks, the page size that was asked for.
    // Slow for big answers: run it off the UI thread.
    static Aria2Lists of(const SdkTotalList<SdkAria2ListItem>& answer, std::size_t limit);
};
