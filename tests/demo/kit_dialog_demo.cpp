// Shows the kit's confirmation dialog (or, with "loading", the loading box) and a toast in a
// window, for a person to look at (an Xvfb screenshot):
//   kit_dialog_demo en|zh_CN [seconds] [loading]
// It closes by itself after the given seconds (default 20).
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/language/qt_translations.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/utils/toast.h"
#include "nas_sdk/util/worker_context.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

// Sets up a themed window with a dialog host, lays either the loading box or the confirmation
// dialog over it, adds a toast and lets a timer end the event loop. The host is installed and the
// window shown before the first dialog is requested. The dialog's answer is not used.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    WorkerContext uiWorker(QStringLiteral("main"), true);
    const QStringList args = QCoreApplication::arguments();
    const QString tag = args.size() > 1 ? args.at(1) : QStringLiteral("en");
    // Text that is not a number gives 0, which closes the window as soon as the event loop runs.
    // "loading" is read from the third place only, so the seconds must be given before it.
    const int seconds = args.size() > 2 ? args.at(2).toInt() : 20;
    const bool loading = args.size() > 3 && args.at(3) == QLatin1String("loading");

    QtTranslations qtTexts;
    nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocaleUtils::parse(tag));
    // The window's own texts are Chinese for exactly this tag. Even a plain "zh" gets the English
    // ones.
    const bool chinese = tag == QLatin1String("zh_CN");

    QWidget window;
    window.setWindowTitle(QStringLiteral("kit dialog demo"));
    applyNasTheme(&window, NasPalette::light());
    auto* layout = new QVBoxLayout(&window);
    auto* page = new QLabel(chinese ? QStringLiteral("文件管理") : QStringLiteral("File manager"), &window);
    layout->addWidget(page, 0, Qt::AlignTop | Qt::AlignLeft);
    window.resize(1000, 640);
    DialogHost::install(&window);
    window.show();

    const QString title = chinese ? QStringLiteral("删除文件") : QStringLiteral("Delete files");
    const QString content = chinese ? QStringLiteral("确定要删除选中的 3 个文件吗？删除后可在回收站中找回。")
                                    : QStringLiteral("Delete the 3 selected files? You can find them in the recycle bin afterwards.");
    // Declared outside the branch so that the task object lives until the event loop has ended. It
    // stays empty when the loading box is shown.
    std::optional<QCoro::Task<std::optional<bool>>> asking;
    if (loading) {
        DialogUtil::showCustomLoadingDialog(chinese ? QStringLiteral("正在创建同步文件夹…") : QStringLiteral("Creating the sync folder…"));
    } else {
        asking.emplace(DialogUtil::showCommonNormalDialog(title, content));
    }
    showQueuedToast(chinese ? QStringLiteral("已复制到剪贴板") : QStringLiteral("Copied to the clipboard"),
        std::chrono::seconds(seconds));
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    const int code = QApplication::exec();
    Q_UNUSED(asking)
    return code;
}
