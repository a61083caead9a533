// The yardstick of the start-up benchmark: a Qt program that shows one window and reports its
// first frame like the host does.
#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace {
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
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
