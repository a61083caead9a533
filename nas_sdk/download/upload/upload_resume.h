#pragma once

#include "nas_sdk/transfer/job_enumerations.h"

#include <QtGlobal>

#include <optional>

// Where an upload of a local file starts: from 0, or after the bytes the device already holds
// of this job's earlier attempt.
namespace UploadResume {

// Whether the device's length of the target is worth asking: only for a file of at least
// `threshold` bytes, not under the rule override (which replaces the target whole), and only
// when this job itself recorded sent bytes (`jobDone` above 0), so that an unrelated file of
// the same name is never taken for a partial upload.
bool asksDeviceLength(qint64 localSize, qint64 threshold, DuplicateOperation rule, qint64 jobDone);

// The offset to send from: the device's length when it is shorter than the local file, else 0
// (a device copy as long as the file or longer is sent again whole). Never past the size.
qint64 offset(qint64 localSize, std::optional<qint64> deviceLength);

} // namespace UploadResume
