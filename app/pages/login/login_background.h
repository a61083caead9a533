#pragma once

#include <QWidget>

// The sign-in page's ground: pale triangles in the corners behind the content.
class LoginBackground : public QWidget {
    Q_OBJECT

public:
    explicit LoginBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
