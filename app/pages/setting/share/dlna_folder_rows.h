#pragma once

#include "app/pages/setting/share/dlna_view_model.h"
#include "nas_task/controller/id_row_model.h"

#include <QStyledItemDelegate>

// The folders dialog's rows: the working list keyed by owner and path (a path listed twice shows
// once), following each change of the list without a reset, so one removal touches one row.
class DlnaFolderRows final : public IdRowModel<DlnaItem, QString> {
public:
    explicit DlnaFolderRows(QObject* parent = nullptr);

    void follow(const QList<DlnaItem>& items);

protected:
    QVariant roleData(const DlnaItem& item, int role) const override;
};

// Paints a row (folder icon, elided owner and path, remove icon at its end) and reports a click
// on the remove icon.
class DlnaFolderRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 32;

    explicit DlnaFolderRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;
    // Where a row's remove icon lies.
    static QRect removeRect(const QRect& row);

Q_SIGNALS:
    void removeClicked(int row);
};
