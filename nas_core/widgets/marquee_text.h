#pragma once

#include "nas_core/style/text_styles.h"

#include <QString>
#include <QWidget>

#include <memory>

class ClockTimer;

// One line of text running from right to left without end, for titles too long for their tile.
// The text first starts `leadIn` from the left edge, moves at `speed` pixels a second, and its
// copies follow each other `gap` apart. It runs on the UI worker's clock while shown.
class MarqueeText : public QWidget {
    Q_OBJECT

public:
    struct Options {
        TextStyle style;
        int gap = 50;
        int leadIn = 20;
        int speed = 50;   // pixels a second
        int topSpace = 9; // space above the line
    };

    MarqueeText(QString text, Options options, QWidget* parent = nullptr);
    ~MarqueeText() override;

    const QString& text() const { return text_; }
    // Where the first copy stands now, in pixels from the left edge (negative once it left).
    double firstCopyX() const;
    // The distance from one copy to the next: the text's width and the gap.
    int period() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString text_;
    Options options_;
    qint64 startedMs_ = 0;
    qint64 runMs_ = 0; // time run before the last hide
    std::unique_ptr<ClockTimer> frame_;
};
