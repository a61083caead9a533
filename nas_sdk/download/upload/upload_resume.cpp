/*
 * Decides from sizes the caller already has.
 */
#include "nas_sdk/download/upload/upload_resume.h"

namespace UploadResume {

bool asksDeviceLength(qint64 localSize, qint64 threshold, DuplicateOperation rule, qint64 jobDone)
{
    return localSize >= threshold && rule != DuplicateOperation::override && jobDone > 0;
}

qint64 offset(qint64 localSize, std::optional<qint64> deviceLength)
{
    // For a local size of 1000, a device length of 400 gives 400; 1000 or no answer gives 0.
    if (!deviceLength || *deviceLength <= 0 || *deviceLength >= localSize) {
        return 0;
    }
    return *deviceLength;
}

} // namespace UploadResume
