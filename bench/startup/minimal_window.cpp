// The yardstick of the start-up benchmark: an empty QMainWindow, which reports its first frame
// as the host reports its main window, then quits.
#include <QApplication>
#include <QMainWindow>

#include <cstdio>

namespace {
class Window : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QMainWindow::paintEvent(event);
        if (!painted_) {
            painted_ = true;
            std::fputs("nas-startup: window-shown\n", stderr);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    }

private:
    bool painted_ = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Window window;
    window.resize(1250, 720);
    window.show();
    return QApplication::exec();
}
