#pragma once

#include <QWidget>

class QVariantAnimation;

// A small turning arc in the accent colour; it turns only while shown.
class BusySpinner : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(int side, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int side_;
    int angle_ = 0;
    QVariantAnimation* turn_;
};
