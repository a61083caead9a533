#pragma once

#include <QWidget>

// The application's root widget inside the host's view. For now it only shows the product name.
class RootWidget : public QWidget {
    Q_OBJECT
public:
    explicit RootWidget(QWidget* parent = nullptr);
};
