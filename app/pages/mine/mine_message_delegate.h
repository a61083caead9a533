#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QStyledItemDelegate>

// Paints one device message: its title in the heading colour above its body in smaller grey
// text (two lines at most, the rest elided), with a gap above and below. Every row has the same
// height, so that a list of any length lays out at once.
class MineMessageDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 72;
    static constexpr int titleSize = 14;
    static constexpr int bodySize = 12;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
