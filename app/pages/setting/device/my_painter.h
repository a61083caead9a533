#pragma once

#include "app/pages/setting/device/device_storage_details_sdk.h"

#include <QWidget>

#include <vector>

// The storage bar: a filled rectangle per segment, left to right, each as wide as its share of
// the total units. The rectangles are laid out once per change of segments or width.
class MyPainter final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 18;

    explicit MyPainter(QWidget* parent = nullptr);

    void setSegments(QList<storage_chart::Data> segments, qint64 totalUnits);

    struct Piece {
        QRectF rect;
        QColor color;
    };
    // The laid-out rectangles (empty without segments or units).
    const std::vector<Piece>& pieces() const { return pieces_; }

    QSize sizeHint() const override { return {200, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QList<storage_chart::Data> segments_;
    qint64 totalUnits_ = 0;
    std::vector<Piece> pieces_;
};

// The legend: rows of three entries, each a square of the segment's colour, its name and under
// it its amount; laid out once per change, painted without child widgets.
class StorageLegend final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 38;
    static constexpr int columns = 3;

    explicit StorageLegend(QWidget* parent = nullptr);

    void setSegments(QList<storage_chart::Data> segments);
    qsizetype entryCount() const { return entries_.size(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Entry {
        QString name;
        QString amount;
        QColor color;
    };
    std::vector<Entry> entries_;
};
