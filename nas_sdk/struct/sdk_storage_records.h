#pragma once

#include "nas_sdk/struct/sdk_object.h"

#include <QList>
#include <QString>
#include <QStringList>

// Records of the USB disks on the device, of its long-running operation tasks, and of the
// answers that start those tasks.

// One attached USB device. The USB page additionally reads `model` and `disk_type` (texts) and
// `slot` (an integer).
class SdkFileUsbDeviceInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(name, "name")
    SDK_STRING(serial, "serial")
    SDK_INT(capacity, "capacity")
};

// One partition of an attached device.
class SdkFileUsbPart : public SdkObject {
public:
    using SdkObject::SdkObject;

    // One record per element of `list`, in order; an element that is no map gives an empty one.
    static QList<SdkFileUsbPart> getPartList(const Json& list);

    SDK_STRING(name, "name")
    SDK_STRING(absolutePath, "absolute_path") // where the device shows the partition's files
    SDK_STRING(label, "label")
    SDK_STRING(fsType, "fstype")
    SDK_INT(fsavail, "fsavail")
    SDK_INT(size, "size")
    SDK_STRING(mountPoint, "mountpoint") // empty when not mounted
    SDK_STRING(diskType, "disk_type")
    SDK_BOOL(isUsbFile, "isUsbFile")
};

// One attached device: its `deviceInfo` object (SdkFileUsbDeviceInfo) and its `part` list
// (SdkFileUsbPart::getPartList).
class SdkFileUsbChildInfo : public SdkObject {
public:
    using SdkObject::SdkObject;
};

// The `usbInfo` object: an SdkFileUsbChildInfo for each attached device, keyed by device.
class SdkFileUsbInfo : public SdkObject {
public:
    using SdkObject::SdkObject;
};

// The answer of the USB listing.
class SdkFileUsbData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_MAP_RECORD(usbInfo, SdkFileUsbInfo, "usbInfo")
};

// The state of one device operation task. The screens also read `action` (the stage, through
// formatStatusFrom), `status` (false when the task failed), `msg_label` (what to show then),
// `bNeedCancel` (the task ended), `progress`, `total_num`, `finish_num` and the real
// `byteRateKilo` (kilobytes per second).
class SdkFormattingInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of `list`, in order.
    static QList<SdkFormattingInfo> getOperationTaskList(const Json& list);

    SDK_STRING(taskId, "task_id")
    SDK_STRING(type, "type") // "COPY", "MOVE", "RM" or "UNZIP"
    SDK_STRING(msg, "msg")
    SDK_INT(finished, "finished")
    SDK_STRING(path, "path")
    // The text form of every element of `pathL_sub`, in order.
    QStringList pathL() const;

    // "status:<status>, taskId:<task_id>, progress:<progress>, msg:<msg>, finished:<finished>,
    // total_num:<total_num>, byteRateKilo:<byteRateKilo>, finish_num:<finish_num>". Throws
    // SdkFormatError when `byteRateKilo` is neither null nor a number.
    QString toString() const;
};

// The answer of starting an unzip: the task to poll.
class SdkTaskCreate : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(taskId, "task_id")
};

// The answer of a folder operation with exclusions.
class SdkHandleDirWithExclude : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(taskId, "task_id")
    SDK_INT(duplicationNum, "duplication_num") // name conflicts found
};
