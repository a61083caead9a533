#pragma once

#include <QWidget>

// The application's root widget inside the host's view: the language root around MyApp.
class RootWidget : public QWidget {
    Q_OBJECT
public:
    explicit RootWidget(QWidget* parent = nullptr);
};
