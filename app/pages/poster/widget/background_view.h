#pragma once

#include <QWidget>

// The media library's background picture stretched over the whole view (not cropped), behind the
// home, help, language and sources screens. Put it first among its parent's children and keep
// it the parent's size; it takes no clicks.
class BackgroundView : public QWidget {
    Q_OBJECT

public:
    explicit BackgroundView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
