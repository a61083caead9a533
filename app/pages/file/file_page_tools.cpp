/*
 * Finds a folder's listing state through a guarded pointer that turns null once the FileSdk is
 * destroyed.
 */
#include "app/pages/file/file_page_tools.h"

#include "app/pages/file/file_sdk.h"

std::shared_ptr<FileState> FilePageTools::stateOf(const QString& path) const
{
    if (sdk == nullptr) {
        return nullptr;
    }
    return sdk->fileStates.value(path).value_or(nullptr);
}
