#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_task/controller/id_row_model.h"

#include <QStyledItemDelegate>

// One folder row of the folder chooser: what it shows, and the entry it opens.
struct FolderRow {
    SdkFileItem item;
    QString path;
    QString name;
    QString icon;
    bool centred = false;

    static FolderRow of(const SdkFileItem& entry);
    bool operator==(const FolderRow& other) const
    {
        return path == other.path && name == other.name && icon == other.icon && centred == other.centred;
    }
};

// The folders of one chooser page, keyed by path, so that a reload never resets hover or scroll.
class FolderRowModel final : public IdRowModel<FolderRow, QString> {
    Q_OBJECT

public:
    explicit FolderRowModel(QObject* parent = nullptr);

protected:
    QVariant roleData(const FolderRow& row, int role) const override;
};

// Paints a folder row: its icon and its name on one line, cut with an ellipsis, on the faint
// accent while the pointer is over it.
class DialogFileItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 48;
    static constexpr int iconSize = 32;

    explicit DialogFileItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
