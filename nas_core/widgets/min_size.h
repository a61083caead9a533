#pragma once

#include <QWidget>

#include <optional>

class QScrollArea;

// Keeps its child at least `minWidth` wide (and, when given, `minHeight` high): while the space
// offered is at most that, the child keeps the minimum and scrolls inside, with the scrollbar
// track showing; above it the child takes the space offered and nothing scrolls. Two nested
// scroll areas, vertical outside, horizontal inside, with a bar apiece.
class MinSize : public QWidget {
    Q_OBJECT

public:
    // Takes `child` into its own tree.
    MinSize(QWidget* child, qreal minWidth, std::optional<qreal> minHeight = std::nullopt, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    qreal minWidth() const { return minWidth_; }
    std::optional<qreal> minHeight() const { return minHeight_; }
    // True while the child is held at its minimum width (or height) and may scroll.
    bool scrollsHorizontally() const { return scrollsHorizontally_; }
    bool scrollsVertically() const { return scrollsVertically_; }
    QScrollArea* horizontalView() const { return horizontal_; }
    QScrollArea* verticalView() const { return vertical_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit(QSize offered);

    QWidget* child_;
    qreal minWidth_;
    std::optional<qreal> minHeight_;
    QScrollArea* vertical_;
    QScrollArea* horizontal_;
    bool scrollsHorizontally_ = false;
    bool scrollsVertically_ = false;
};
