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
    // The ground and the shape over `area`, whose top left is the page's.
    static void paintGround(QPainter& painter, const QRect& area);
    // The band under the shape, drawn again only when the height, scale or colours change.
    const QPixmap& band(qreal ratio);

    QPixmap band_;
    QColor bandSurface_;
    QColor bandTint_;
};
