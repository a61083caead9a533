/*
 * Sets the window's title and size and makes an empty widget its centre.
 */
#include "host/main_window.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , view_(new QWidget(this))
{
    setWindowTitle(QStringLiteral("TarveloObrix"));
    view_->setObjectName(QStringLiteral("appView"));
    setCentralWidget(view_);
    resize(1250, 720);
}
