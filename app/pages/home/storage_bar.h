#pragma once

#include <QColor>
#include <QWidget>

// The used share of the disk: a 6-pixel bar with rounded ends, or a small ring.
class StorageBar : public QWidget {
    Q_OBJECT

public:

    explicit StorageBar(QWidget* parent = nullptr);

    void setValue(double value, QColor fill);
    void setCircular(bool circular);
    double value() const { return value_; }
    QColor fill() const { return fill_; }
    bool isCircular() const { return circular_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_ = 0;
    QColor fill_;
    bool circular_ = false;
};
