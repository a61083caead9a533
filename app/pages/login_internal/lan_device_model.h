#pragma once

#include "nas_sdk/struct/sdk_device_info.h"
#include "nas_task/controller/id_row_model.h"

#include <QString>

// One card of a local scan: the device as last written and whether the card marks it as not
// confirmed by the cloud's same-network list (only once the scan is over).
struct LanDeviceRow {
    SdkDeviceInfo device;
    bool notConfirmed = false;

    bool operator==(const LanDeviceRow&) const = default;
};

// The devices of a local scan keyed by serial, so that a view rebuilds only the cards whose row
// changed, was added or went away.
class LanDeviceModel final : public IdRowModel<LanDeviceRow, QString> {
public:
    explicit LanDeviceModel(QObject* parent = nullptr)
        : IdRowModel([](const LanDeviceRow& row) { return row.device.nasSN; }, parent)
    {
    }

protected:
    QVariant roleData(const LanDeviceRow& row, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(row.device.nasSN) : QVariant();
    }
};
