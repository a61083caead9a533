/*
 * Shows Qt's file dialog and turns its signals into a list of paths to await: open() completes a
 * future when the dialog ends, and both pick methods wait for it.
 */
#include "app/pages/file/local_file_chooser.h"

#include "nas_sdk/util/completer.h"

#include <QFileDialog>

namespace {

class SystemFileChooser final : public LocalFileChooser {
public:
    explicit SystemFileChooser(QWidget* window)
        : window_(window)
    {
    }

    QCoro::Task<QStringList> pickFiles() override
    {
        auto picked = open(QFileDialog::ExistingFiles);
        co_return co_await std::move(picked);
    }

    QCoro::Task<std::optional<QString>> pickFolder() override
    {
        auto picked = open(QFileDialog::Directory);
        const QStringList chosen = co_await std::move(picked);
        // An empty list is how open() reports a cancel; here it becomes none, so callers never get
        // an empty list to index.
        if (chosen.isEmpty()) {
            co_return std::nullopt;
        }
        co_return chosen.constFirst();
    }

private:
    QCoro::Task<QStringList> open(QFileDialog::FileMode mode)
    {
        auto done = std::make_shared<Completer<QStringList>>();
        auto* dialog = new QFileDialog(window_);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(mode);
        if (mode == QFileDialog::Directory) {
            dialog->setOption(QFileDialog::ShowDirsOnly);
        }
        // The selection is read inside the handler, while the dialog still exists;
        // WA_DeleteOnClose removes it afterwards.
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
            done->complete(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        });
        // If the window is destroyed first, it takes the dialog with it and finished is not
        // emitted; without this the waiting coroutine would never resume.
        QObject::connect(dialog, &QObject::destroyed, [done] { done->complete(QStringList()); });
        dialog->open();
        const QFuture<QStringList> future = done->future();
        co_return co_await future;
    }

    QPointer<QWidget> window_;
};

} // namespace

std::shared_ptr<LocalFileChooser> LocalFileChooser::system(QWidget* window)
{
    return std::make_shared<SystemFileChooser>(window);
}
