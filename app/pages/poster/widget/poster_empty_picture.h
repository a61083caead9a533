#pragma once

#include <QWidget>

// The picture of an empty library: a film clapper over a stack of blank posters, drawn in the
// library's colours (no asset).
class PosterEmptyPicture : public QWidget {
    Q_OBJECT

public:
    explicit PosterEmptyPicture(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {220, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
