#pragma once

#include "app/pages/sync/sync_row_view.h"
#include "nas_task/controller/id_row_model.h"

// The rows of the sync table keyed by folder id: a refresh changes the rows in place, so hover,
// tooltips and scroll position survive it.
class SyncRowModel final : public IdRowModel<SyncRowView, QString> {
public:
    enum Role { idRole = Qt::UserRole + 1 };

    explicit SyncRowModel(QObject* parent = nullptr);

protected:
    QVariant roleData(const SyncRowView& row, int role) const override;
};
