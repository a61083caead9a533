#pragma once

#include "nas_core/style/text_styles.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// A text of at most three lines at a width of 590. A longer text is cut where its start, "..."
// and the "more" label still fit in three lines, and the "more" control follows inline after
// the "...". The text sits 10 below what is above it.
class HideText : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxLines = 3;
    static constexpr int lineWidth = 590;
    static constexpr int topGap = 10;
    static inline const QString ellipsis = QStringLiteral("...");

    struct Options {
        QString text;
        TextStyle style = NasTextStyles::getTextStyle();
        // Measured in `style` to leave room for the control.
        QString moreLabel;
        // Shown after the cut text only; the widget takes it.
        QPointer<QWidget> moreAction;
    };

    explicit HideText(Options options, QWidget* parent = nullptr);

    const QString& text() const { return options_.text; }
    // What is drawn: the whole text, or the kept start followed by "...".
    const QString& shownText() const { return shown_; }
    bool isCut() const { return cut_; }
    // The lines the shown text takes.
    int lineCount() const;
    QWidget* moreAction() const { return options_.moreAction; }

    // The lines `text` takes in `font` at `width`, breaking between words and inside words
    // longer than a line.
    static int linesOf(const QString& text, const QFont& font, qreal width);
    // The length (in UTF-16 units) of the longest start of `text` that, with "..." and
    // `moreLabel`, fits in three lines; the search of doubling and halving steps.
    static int cutLength(const QString& text, const QFont& font, const QString& moreLabel);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutText();
    // Where the "more" control starts: the end of the last line.
    QPointF endOfText() const;

    Options options_;
    QString shown_;
    bool cut_ = false;
};
