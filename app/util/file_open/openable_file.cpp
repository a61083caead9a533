/*
 * Flattens two kinds of device record into the one struct the opening code works on. Owner, path,
 * size and modify time also form the local copy's key, so a change in how they are filled makes
 * existing copies go unfound.
 */
#include "app/util/file_open/openable_file.h"

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_sync_records.h"

OpenableFile OpenableFile::of(const SdkFileItem& item)
{
    OpenableFile file;
    file.fileName = item.fileName();
    file.extName = item.fileExtName();
    file.absolutePath = item.absolutePath();
    file.uname = item.uname();
    file.size = item.fileSize();
    file.modifyTime = item.modifyTime();
    file.downloadStatus = static_cast<int>(item.downloadStatus());
    return file;
}

OpenableFile OpenableFile::of(const SdkWxMsgListItem& message)
{
    OpenableFile file;
    // Only the extension, size and modify time come from here; the rest is read from the message
    // itself.
    const auto data = message.data();
    file.fileName = message.fileName();
    file.extName = data.file_ext_name();
    file.absolutePath = message.absolutePath();
    file.uname = message.uname();
    file.size = data.file_size();
    file.modifyTime = data.getString("modify_time");
    file.downloadStatus = static_cast<int>(message.downloadStatus());
    return file;
}
