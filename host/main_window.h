#pragma once

#include <QMainWindow>

// The host's main window. Its central widget is the view into which the App puts its root widget.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    QWidget* view() const { return view_; }

private:
    QWidget* view_;
};
