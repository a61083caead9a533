#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QStyledItemDelegate>

class ImageLoader;
class PhotoGridModel;

// Paints the timeline's rows: a day header or a tile, with the holder's select mode and
// selection.
class PhotoGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    PhotoGridDelegate(const PhotoGridModel& model, ImageLoader* images, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const PhotoGridModel& model_;
    ImageLoader* images_;
};
