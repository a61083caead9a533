#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

// The system's chooser of local files and folders, for uploads and downloads.
class LocalFileChooser {
public:
    virtual ~LocalFileChooser() = default;
    // Several files; empty when the user cancelled.
    virtual QCoro::Task<QStringList> pickFiles() = 0;
    // One folder; none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFolder() = 0;

    // QFileDialog, opened window-modal over `window` without a loop of its own.
    static std::shared_ptr<LocalFileChooser> system(QWidget* window);
};
