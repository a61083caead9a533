#include "host/app_loader.h"
#include "host/main_window.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarveloObrix"));
    QApplication::setOrganizationName(QStringLiteral("TarveloObrix"));

    MainWindow window;
    AppLoader loader;
    if (const QString error = loader.start(window.view()); !error.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("TarveloObrix"), error);
        return 1;
    }
    window.show();
    return QApplication::exec();
}
