#pragma once

#include "nas_core/style/nas_palette.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

template <class T, class E>
class Result;

// The end shapes of the ring's arc; the indicator always draws round ends.
enum class CircularStrokeCap { butt, round, square };

// A ring gauge of 80 x 80: a background ring of width 6 and over it, from the top clockwise, a
// blue arc over the share `percent` of the turn; `center` sits in the middle, `footer` below.
class CircularPercentIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 80;
    static constexpr qreal lineWidth = 6;

    struct Options {
        double percent = 0;  // 0..1
        QColor backgroundColor = NasPalette::current().gaugeTrack;
        // Both are taken by the indicator.
        QPointer<QWidget> center;
        QPointer<QWidget> footer;
    };

    // The indicator (without a parent: a layout takes it), or the error text when the percentage lies outside 0..1.
    static Result<std::unique_ptr<CircularPercentIndicator>, QString> create(Options options);
    // The refusal of a percentage outside 0..1, or nothing.
    static std::optional<QString> percentError(double percent);

    double percent() const { return options_.percent; }
    // The percentage drawn now: it follows `percent` at the next frame.
    double shownPercent() const { return shown_; }
    // Changes the percentage; a value outside 0..1 is refused with the error text and changes
    // nothing.
    Result<void, QString> setPercent(double percent);
    QWidget* center() const { return options_.center; }
    QWidget* footer() const { return options_.footer; }

private:
    explicit CircularPercentIndicator(Options options);

    Options options_;
    double shown_ = 0;
    QWidget* ring_;
};
