#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QStyledItemDelegate>

class SyncRowModel;

// Paints the rows of the sync table from their views (name with its icon, status with its ring
// or icon, devices, sizes, rates and the three action icons), shows the tooltips of the name,
// the status and the actions, and reports presses. Texts are looked up when a row is painted,
// so they follow the language.
class SyncRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Press { name, share, pause, settings };
    Q_ENUM(Press)

    explicit SyncRowDelegate(const SyncRowModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // The tooltip at a point of a row; "" where there is none.
    QString tooltipAt(const QRect& row, const QPoint& point, int rowIndex, const QWidget* context) const;

Q_SIGNALS:
    void pressed(const QString& folderId, SyncRowDelegate::Press press);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    const SyncRowModel& model_;
};
