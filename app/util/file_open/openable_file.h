#pragma once

#include <QString>

class SdkFileItem;
class SdkWxMsgListItem;

// What opening a device file needs to know of its entry.
struct OpenableFile {
    QString fileName;
    QString extName;      // without the point
    QString absolutePath; // on the device
    QString uname;        // the owner's device user id
    qint64 size = 0;      // bytes
    QString modifyTime;
    int downloadStatus = 0; // 2 while downloading for opening, 1 once opened

    static OpenableFile of(const SdkFileItem& item);
    // A chat-assistant file message: the extension and the path come from its data.
    static OpenableFile of(const SdkWxMsgListItem& message);
};
