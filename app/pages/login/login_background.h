#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// The sign-in page's ground: white, with the kit's pale shape on the left.
class LoginBackground : public QWidget {
    Q_OBJECT

public:
    explicit LoginBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The ground and shape as painted straight onto `painter`.
    void paintDirectly(QPainter& painter) const;
    // The band under the shape, drawn again only when the height, scale or colours change.
    const QPixmap& band(qreal ratio);

    QPixmap band_;
    QColor bandSurface_;
    QColor bandTint_;
};
