#pragma once

#include "nas_sdk/transfer/task_error.h"

#include <QString>

// The user's text of a transfer failure, from the task centre's text table; empty for the
// values that are no failure the user can act on (cancelled, signed out, none).
class TaskErrorDescription {
public:
    static QString description(TaskError error);
};
