#pragma once

#include "app/pages/file/file_state.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FileChildChooseViewPage;
class FileChooseBreadcrumb;
class FileChooseController;
class MyButton;
class QLabel;
class QStackedWidget;
class UsbModel;

// The device folder chooser: a panel with its title, the breadcrumb over the folder pages (the
// root first; a row opens its folder on top, a breadcrumb part goes back to its level), and New
// folder, OK and Cancel. OK closes with the folder the user stands in; the close icon and Cancel
// close with nothing.
class DialogFileTreeWidget final : public QFrame {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<UsbModel> usbModel;
        FileState::Services listing; // how each page lists its folder
        // The new-folder dialog for a folder: the folder made, or none.
        std::function<QCoro::Task<std::optional<QString>>(QString parent)> folderNew;
        std::function<void(const QString&)> toast;
    };

    DialogFileTreeWidget(QString titleKey, QSize size, Services services, std::function<void(std::optional<QString>)> close,
        QWidget* parent = nullptr);
    ~DialogFileTreeWidget() override;

    FileChooseController& controller() { return *controller_; }
    FileChooseBreadcrumb* breadcrumb() const { return breadcrumb_; }
    // The pages from the root to the one shown.
    const std::vector<QPointer<FileChildChooseViewPage>>& pages() const { return pages_; }
    FileChildChooseViewPage* currentPage() const;

    // Opens a folder on top (what a row does).
    void open(const SdkFileItem& folder);
    // Goes back to the page of a folder that is open (what the breadcrumb does).
    void popUntil(const QString& folder);

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> newFolder();
    void push(const SdkFileItem& folder);
    void retranslate();
    void finish(std::optional<QString> chosen);

    QString titleKey_;
    Services services_;
    std::function<void(std::optional<QString>)> close_;
    FileChooseController* controller_;
    QLabel* title_;
    FileChooseBreadcrumb* breadcrumb_;
    QStackedWidget* stack_;
    MyButton* newFolder_;
    MyButton* ok_;
    MyButton* cancel_;
    std::vector<QPointer<FileChildChooseViewPage>> pages_;
};
