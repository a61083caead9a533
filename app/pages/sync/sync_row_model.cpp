/*
 * Keys the rows by folder id for the base model and answers the display and accessible-text roles
 * with the folder's name.
 */
#include "app/pages/sync/sync_row_model.h"

SyncRowModel::SyncRowModel(QObject* parent)
    : IdRowModel<SyncRowView, QString>([](const SyncRowView& row) { return row.id; }, parent)
{
}

QVariant SyncRowModel::roleData(const SyncRowView& row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.name;
    case idRole:
        return row.id;
    default:
        return {};
    }
}
