/*
 * Shows a text cut to a fixed number of lines, with an ellipsis and an optional control placed
 * right behind it. layoutText decides what is shown and stores it; size, end position and painting
 * are then each derived by laying that string out again at the same width and font. These must
 * stay the same in all of them, or the control would no longer meet the end of the text.
 */
#include "nas_core/widgets/hide_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {
// The text laid out in lines at `width`.
struct Lines {
    Lines(const QString& text, const QFont& font, qreal width)
        : layout(text, font)
    {
        QTextOption option;
        // Breaks inside a word when it is wider than the line, so text without spaces cannot run
        // past the width.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
    }
    // A QTextLine refers to its layout, so a Lines object must outlive the lines taken from it.
    QTextLayout layout;
};

// The start of `text` of `length` units, never ending inside a surrogate pair.
QString startOf(const QString& text, int length)
{
    // With "a" followed by a two-unit character, a length of 2 would split the pair and is lowered
    // to 1.
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return text.left(length);
}
} // namespace

HideText::HideText(Options options, QWidget* parent)
    : QWidget(parent)
    , options_(std::move(options))
{
    setFont(options_.style.font);
    if (options_.moreAction != nullptr) {
        // As a child the control moves, shows and is destroyed with this widget.
        options_.moreAction->setParent(this);
        options_.moreAction->hide();
    }
    layoutText();
}

int HideText::linesOf(const QString& text, const QFont& font, qreal width)
{
    if (text.isEmpty()) {
        return 1;
    }
    return Lines(text, font, width).layout.lineCount();
}

int HideText::cutLength(const QString& text, const QFont& font, const QString& moreLabel)
{
    const auto fits = [&](int length) {
        // Measured together with the ellipsis and the label, so the cut leaves room for both.
        return linesOf(startOf(text, length) + ellipsis + moreLabel, font, lineWidth) <= maxLines;
    };
    int length = 0;
    int step = 1;
    for (;;) {
        // The step doubles after each success and halves after each failure, so long texts need
        // few layouts. If 5 units fit, the length goes 0, 1, 3, fails at 7, reaches 5, fails at 9,
        // 7 and 6, and stops as a step of 1 has failed.
        const int next = length + step;
        if (next <= text.size() && fits(next)) {
            length = next;
            step *= 2;
        } else if (step == 1) {
            break;
        } else {
            step /= 2;
        }
    }
    return length;
}

void HideText::layoutText()
{
    const QFont& font = options_.style.font;
    // The full text is measured without ellipsis or label, so one that just fits is shown whole.
    cut_ = linesOf(options_.text, font, lineWidth) > maxLines;
    if (!cut_) {
        shown_ = options_.text;
        if (options_.moreAction != nullptr) {
            options_.moreAction->hide();
        }
        updateGeometry();
        update();
        return;
    }

    int length = cutLength(options_.text, font, options_.moreLabel);
    shown_ = startOf(options_.text, length) + ellipsis;
    // The control itself may be wider than its label in this style: give up characters until it
    // fits on the last line, so it never lands on a fourth.
    if (options_.moreAction != nullptr) {
        const qreal actionWidth = options_.moreAction->sizeHint().width();
        // Each round lays out the shortened text anew, because losing a character can move a word
        // to another line. At length 0 the loop ends with the ellipsis alone.
        while (length > 0) {
            const Lines lines(shown_, font, lineWidth);
            const QTextLine last = lines.layout.lineAt(lines.layout.lineCount() - 1);
            if (lines.layout.lineCount() <= maxLines && last.naturalTextWidth() + actionWidth <= lineWidth) {
                break;
            }
            --length;
            shown_ = startOf(options_.text, length) + ellipsis;
        }
        // Resized before placing, because the centring below uses the control's final height.
        options_.moreAction->adjustSize();
        const QPointF end = endOfText();
        const QFontMetricsF metrics(font);
        const qreal top = end.y() + (metrics.height() - options_.moreAction->height()) / 2;
        // The end is in layout coordinates, while the text is painted topGap lower, so the gap is
        // added. A 24 px control on a 20 px line starts 2 px above it; x is rounded up to keep off
        // the last glyph.
        options_.moreAction->move(static_cast<int>(std::ceil(end.x())), topGap + static_cast<int>(std::round(top)));
        options_.moreAction->show();
    }
    // The size hint follows the shown text, so the parent layout must be told to ask again.
    updateGeometry();
    update();
}

int HideText::lineCount() const
{
    return linesOf(shown_, options_.style.font, lineWidth);
}

QPointF HideText::endOfText() const
{
    const Lines lines(shown_, options_.style.font, lineWidth);
    const QTextLine last = lines.layout.lineAt(lines.layout.lineCount() - 1);
    return {last.naturalTextWidth(), last.y()};
}

QSize HideText::sizeHint() const
{
    // A space stands in for empty text so that the widget keeps the height of one line.
    const Lines lines(shown_.isEmpty() ? QStringLiteral(" ") : shown_, options_.style.font, lineWidth);
    const qreal height = lines.layout.boundingRect().height();
    return {lineWidth, topGap + static_cast<int>(std::ceil(height))};
}

void HideText::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(options_.style.color);
    const Lines lines(shown_, options_.style.font, lineWidth);
    lines.layout.draw(&painter, QPointF(0, topGap));
}
