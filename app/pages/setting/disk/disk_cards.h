#pragma once

#include "nas_sdk/struct/sdk_disk_records.h"
#include "nas_sdk/struct/sdk_storage_records.h"

#include <QFrame>
#include <QVector>

class QGridLayout;

// A dashed rounded frame (the partitions of an external disk).
class DashedBorderPainter final : public QWidget {
    Q_OBJECT

public:
    DashedBorderPainter(QColor colour, qreal radius, QVector<qreal> dashes, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    qreal radius_;
    QVector<qreal> dashes_;
};

// The facts a disk card shows besides its record.
struct DiskCardContext {
    QString health;                     // the overall health text
    QString usageTime;                  // the device's running time, "" while unknown
};

// One internal disk: number, picture, capacity, kind, model, health, interface, serial with its
// copy icon, running time.
class DiskInternalItem final : public QFrame {
    Q_OBJECT

public:
    DiskInternalItem(const SdkDiskInfo& disk, int position, const DiskCardContext& context, QWidget* parent = nullptr);

signals:
    void copyRequested(const QString& serial);
};

// One external disk, with a cell per partition.
class DiskExternalItem final : public QFrame {
    Q_OBJECT

public:
    DiskExternalItem(const SdkFileUsbChildInfo& child, int position, QWidget* parent = nullptr);

signals:
    void copyRequested(const QString& serial);
};
