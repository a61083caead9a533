#pragma once

#include <QWidget>

// The sign-in page's ground: white, with the kit's pale shape on the left.
class LoginBackground : public QWidget {
    Q_OBJECT

public:
    explicit LoginBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
