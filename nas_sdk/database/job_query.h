#pragma once

#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QtGlobal>

#include <optional>
#include <vector>

// Which jobs of the signed-in user the transfer services look for (TaskDao::watchJob, getJob,
// getJobs): jobs of tasks whose action is in `actions` (always applied: none matches nothing),
// files or folders only when `isFile` is given, effective status (r_status) in `statuses` when
// that list is not empty, ids outside `exclude`. No order is imposed; at most `limit` rows.
//
//     dao.watchJob({.actions = {JobAction::download}, .isFile = true,
//                   .statuses = {TaskletStatus::waiting}}, onJobs);
struct JobQuery {
    std::vector<JobAction> actions;
    std::optional<bool> isFile;
    std::vector<TaskletStatus> statuses;
    std::vector<qint64> exclude;
    qint64 limit = 1;

    bool operator==(const JobQuery&) const = default;
};
