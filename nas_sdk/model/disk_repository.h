#pragma once

#include "nas_sdk/struct/sdk_disk_records.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

// The device's disks as the device, disk-information, sync and file pages show them: the disk
// list split into the groups those pages need, and the sizes as readable texts ("512MB",
// "1.50GB", "2.00TB").
//
// Every new instance loads the list at once. A load replaces the state as a whole; a failed load
// changes nothing, so the pages keep showing what they showed. Each observable value has a change
// signal: the disk lists signal on every load that replaces them (disks compare by bay only, so a
// disk whose details changed would not count as a change), the size texts when their text
// changes. Use it on the UI thread.
class DiskRepository : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<SdkDiskInfo> excludeExternalDiskList READ excludeExternalDiskList NOTIFY excludeExternalDiskListChanged)
    Q_PROPERTY(QList<SdkDiskInfo> validDiskList READ validDiskList NOTIFY validDiskListChanged)
    Q_PROPERTY(QList<SdkDiskInfo> slotDiskList READ slotDiskList NOTIFY slotDiskListChanged)
    Q_PROPERTY(QList<SdkDiskInfo> newDiskList READ newDiskList NOTIFY newDiskListChanged)
    Q_PROPERTY(QString diskSize READ diskSize NOTIFY diskSizeChanged)
    Q_PROPERTY(QString diskFree READ diskFree NOTIFY diskFreeChanged)
    Q_PROPERTY(QString diskUsed READ diskUsed NOTIFY diskUsedChanged)
    Q_PROPERTY(QString diskOccupied READ diskOccupied NOTIFY diskOccupiedChanged)

public:
    // Starts loading the disk list (not awaited).
    explicit DiskRepository(QObject* parent = nullptr);

    // Loads the disk list and takes it in; completes when it has.
    QCoro::Task<> getDiskList();
    // The disks are mirrored ("RAID1").
    bool isRaidModel() const;

    // The valid disks without those attached from outside.
    QList<SdkDiskInfo> excludeExternalDiskList() const { return excludeExternalDiskList_; }
    // Every disk the device uses.
    QList<SdkDiskInfo> validDiskList() const { return validDiskList_; }
    // The valid disks that sit in a bay.
    QList<SdkDiskInfo> slotDiskList() const { return slotDiskList_; }
    // Disks found but not yet taken into use.
    QList<SdkDiskInfo> newDiskList() const { return newDiskList_; }
    // "DFS" until a load; the empty text when the device names none.
    QString raidType() const { return raidType_; }
    // Total, free and used space, and total minus free; "0" until a load.
    QString diskSize() const { return diskSize_; }
    QString diskFree() const { return diskFree_; }
    QString diskUsed() const { return diskUsed_; }
    QString diskOccupied() const { return diskOccupied_; }

signals:
    void excludeExternalDiskListChanged();
    void validDiskListChanged();
    void slotDiskListChanged();
    void newDiskListChanged();
    void diskSizeChanged();
    void diskFreeChanged();
    void diskUsedChanged();
    void diskOccupiedChanged();

private:
    void applyDiskList(const SdkDiskList& diskList);
    // Stores the text and signals when it changed.
    void setText(QString& field, const QString& text, void (DiskRepository::*changed)());

    QList<SdkDiskInfo> excludeExternalDiskList_;
    QList<SdkDiskInfo> validDiskList_;
    QList<SdkDiskInfo> slotDiskList_;
    QList<SdkDiskInfo> newDiskList_;
    QString raidType_ = QStringLiteral("DFS");
    QString diskSize_ = QStringLiteral("0");
    QString diskFree_ = QStringLiteral("0");
    QString diskUsed_ = QStringLiteral("0");
    QString diskOccupied_ = QStringLiteral("0");

    LifeGuard lifeGuard_;
};
