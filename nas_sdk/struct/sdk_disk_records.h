#pragma once

#include "nas_sdk/struct/sdk_object.h"
#include "nas_sdk/struct/sdk_value_traits.h"

#include <QList>
#include <QString>

#include <cstddef>

// The records of the device's disk list and of its hardware report.

// One disk. Two disks are the same disk when they sit in the same bay (`slot`).
class SdkDiskInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_INT(slot, "slot")                 // the bay number; -1 when missing
    SDK_STRING(serial, "serial")
    SDK_STRING(model, "model")
    SDK_INT(rotation, "rotation")         // 0 for a solid-state disk
    SDK_STRING(datatype, "datatype")      // "external" for a disk attached from outside
    SDK_INT(status, "status")

    friend bool operator==(const SdkDiskInfo& left, const SdkDiskInfo& right) { return left.slot() == right.slot(); }
};

// Agrees with operator==: the hash of `slot`.
std::size_t qHash(const SdkDiskInfo& disk, std::size_t seed = 0);

// Generic values (SdkResponse, lists) compare and hash disks by the same rule.
template <>
struct SdkValueTraits<SdkDiskInfo> {
    static QString name() { return QStringLiteral("SdkDiskInfo"); }
    static QString text(const SdkDiskInfo& value) { return value.toString(); }
    static bool equal(const SdkDiskInfo& left, const SdkDiskInfo& right) { return left == right; }
    static std::size_t hash(const SdkDiskInfo& value, std::size_t seed) { return qHash(value, seed); }
};

// The data of the disk-list answer. Sizes are in MB.
class SdkDiskList : public SdkObject {
public:
    using SdkObject::SdkObject;

    // One disk per element, in order; an element that is no JSON object gives an empty disk.
    QList<SdkDiskInfo> validDiskL() const;
    QList<SdkDiskInfo> newDiskL() const;
    SDK_STRING(raidType, "raidType")
    SDK_INT(disksizeMbytes, "disksize_mbytes")
    SDK_INT(diskfreeMbytes, "diskfree_mbytes")
    SDK_INT(usedMbytes, "used_mbytes")
};

// One line of the hardware report.
struct SdkHardwareLine {
    QString name;
    QString value;

    friend bool operator==(const SdkHardwareLine&, const SdkHardwareLine&) = default;
};

// The hardware report's data: `list` holds [name, value] pairs; a value is text, except the
// processor's, which is itself a list of [name, value] pairs.
class SdkHardwareInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_LIST(list, "list")

    // The report as readable lines, in list order; a repeated name replaces the earlier line in
    // its place. Elements that are not pairs are skipped. The processor entry ("处理器" or
    // "CPU" holding pairs) becomes one line: "<model> CPU @ <frequency>  |  <cores> 核" or
    // "... cores"; any other value its text form.
    QList<SdkHardwareLine> info() const;
};
