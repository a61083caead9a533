#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QStyledItemDelegate>

class TrashViewModel;

// One entry of the bin in the columns of its header: the tick box, the icon and the name (cut
// after 22 characters, at most two lines), the original path (two lines at most), the size
// ("-" for 0), the delete date and the days left. A selected row is light grey; any row shows
// a hover overlay.
class TrashRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 60;
    static constexpr int checkLeft = 16;
    static constexpr int nameLeft = 50;
    static constexpr int pathWidth = 200;
    static constexpr int sizeWidth = 80;
    static constexpr int dateWidth = 200;
    static constexpr int daysWidth = 120;
    static constexpr int rightPadding = 16;

    explicit TrashRowDelegate(const TrashViewModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    static QRect checkRect(const QRect& row);
    // The x where the fixed columns start (path, size, date, days), left to right.
    static int pathLeft(const QRect& row) { return row.right() - rightPadding - daysWidth - dateWidth - sizeWidth - pathWidth; }

private:
    const TrashViewModel& model_;
};
