// The folder chooser's panel over a made-up device of nested folders (25 under the root, so
// "More" shows), with one USB partition and "/Folder 03" disabled, to try by hand (not a test).
#include "app/pages/folder_tree/folder_tree_tab.h"

#include <QApplication>

#include <iostream>

namespace {
QCoro::Task<SdkResponse<QList<SdkFileItem>>> madeUp(QString path, int page, int size)
{
    QList<SdkFileItem> entries;
    const int total = path == QStringLiteral("/") ? 25 : 3;
    for (int i = page * size; i < std::min(total, (page + 1) * size); ++i) {
        const QString name = QStringLiteral("Folder %1").arg(i, 2, 10, QLatin1Char('0'));
        const QString child = (path == QStringLiteral("/") ? QString() : path) + QLatin1Char('/') + name;
        entries.append(SdkFileItem(nlohmann::ordered_json {
            {"absolute_path", child.toStdString()}, {"file_name", name.toStdString()}, {"is_file", false}}));
    }
    co_return SdkResponse<QList<SdkFileItem>> {true, QString(), entries};
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    SdkFileUsbPart usb(nlohmann::ordered_json {{"absolute_path", "/sdb1"}, {"label", "USB stick"}});
    FolderTreeTab panel({QStringLiteral("/Folder 03")}, {FolderModel::make(QStringLiteral("/"), QStringLiteral("Device"))},
        [](std::shared_ptr<FolderModel> node) { std::cout << "chosen: " << node->path.toStdString() << std::endl; }, {usb},
        {madeUp, [] { QApplication::quit(); }});
    panel.resize(520, 640);
    panel.show();
    return QApplication::exec();
}
