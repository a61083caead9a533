#pragma once

#include "nas_sdk/database/job_detail.h"
#include "nas_task/controller/task_row_texts.h"

#include <QString>

#include <vector>

// The rules of the row buttons of the transfer lists, as pure functions of the job and the kind
// of row: which buttons a row shows, with which face, and what a press on each one does.
// TransferControl carries the actions out; the rows draw the faces.
namespace transfer_rules {

enum class RowButton { startPause, remove, locate };

// A button of a row: an icon asset, or a text (which wins when set).
struct RowButtonFace {
    RowButton button;
    QString icon;
    QString text;

    bool operator==(const RowButtonFace&) const = default;
};

// What a press does.
enum class RowAction {
    pause,          // pauseJob
    start,          // startJob
    startReplacing, // startJob with DuplicateOperation::override: the entry met an existing target
    askThenStop,    // "Stop task?" first, then cancelJob
    stop,           // cancelJob at once
    deleteTask,     // the removal question, then the task with everything in it goes
    deleteSubTask,  // the removal question, then the entry goes
    locate,         // shows the place of the finished transfer
};

// Waiting or running: the start/pause button pauses.
bool runs(TaskletStatus status);
// An entry of a folder task paused on an existing target: its start button reads "Override" and
// restarts it replacing the target.
bool replacesTarget(const JobDetail& job, task_rows::RowKind kind);

// The buttons a row shows, left to right: start/pause unless finished, remove always, locate
// only when finished. The texts are the main table's at the moment of the call.
std::vector<RowButtonFace> rowButtons(const JobDetail& job, task_rows::RowKind kind);

// What a press on `button` of the row does.
RowAction actionOf(const JobDetail& job, task_rows::RowKind kind, RowButton button);

// The folder to show for a finished transfer: a folder job's own destination, a file's
// containing folder ("" when the destination has no folder part).
QString placeOf(const JobDetail& job);

} // namespace transfer_rules
