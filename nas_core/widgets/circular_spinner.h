#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class ClockTimer;

// An indeterminate progress ring: an arc in the accent colour that turns round a full track,
// growing and shrinking as it goes. It moves on the UI worker's clock while it is shown and
// stands still while hidden.
class CircularSpinner : public QWidget {
    Q_OBJECT

public:
    // A full turn of the arc's start, and one grow-and-shrink of its length.
    static constexpr int turnMs = 1600;
    static constexpr int breathMs = 1300;

    struct Options {
        int diameter = 40;
        qreal lineWidth = 4;
        QColor arc;    // the accent when not given
        QColor track;  // the surface colour (white) when not given
    };

    explicit CircularSpinner(QWidget* parent = nullptr);
    explicit CircularSpinner(Options options, QWidget* parent = nullptr);
    ~CircularSpinner() override;

    QSize sizeHint() const override;

    // Where the arc starts, in degrees clockwise from the top, and how far it runs.
    qreal startAngle() const;
    qreal spanAngle() const;
    const QColor& arcColor() const { return options_.arc; }
    const QColor& trackColor() const { return options_.track; }
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qint64 elapsedMs() const;

    Options options_;
    qint64 startedMs_ = 0;
    std::unique_ptr<ClockTimer> frames_;
};
