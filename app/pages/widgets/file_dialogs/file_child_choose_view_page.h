#pragma once

#include "app/pages/file/file_state.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class BusySpinner;
class FileChooseController;
class FolderRowModel;
class QListView;
class QStackedLayout;

// One folder of the folder chooser: the subfolders of a device folder (not the chat assistant's
// and none under "/m3u8" or the camera folders), their USB disks under their labels, listed as
// rows. Pages of 100 entries are read as the list is scrolled down (or while it does not fill
// its box); every new folder made anywhere (FolderCreateEvent) reloads what is loaded.
class FileChildChooseViewPage final : public QWidget {
    Q_OBJECT

public:
    FileChildChooseViewPage(SdkFileItem item, FileChooseController& controller, FileState::Services listing,
        QWidget* parent = nullptr);
    ~FileChildChooseViewPage() override;

    static constexpr int pageSize = 100;

    const SdkFileItem& item() const { return item_; }
    FileState& state() { return *state_; }
    FolderRowModel& rows() { return *rows_; }
    QListView* list() const { return list_; }
    bool isLoading() const { return loading_; }

    QCoro::Task<> reloadData();

Q_SIGNALS:
    void folderOpened(const SdkFileItem& folder);
    // A load ended (for tests and the chooser).
    void loaded();

private:
    QCoro::Task<> loadMoreData();
    QCoro::Task<> reloadAllData();
    QCoro::Task<> loadUsbIfListed();
    void reloadFinish();
    void setLoading(bool loading);
    void maybeLoadMore();

    SdkFileItem item_;
    FileChooseController& controller_;
    std::unique_ptr<FileState> state_;
    FolderRowModel* rows_;
    QListView* list_;
    BusySpinner* spinner_;
    QStackedLayout* stack_;
    bool loading_ = true;
    bool loadingMore_ = false;
};
