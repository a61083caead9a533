#pragma once

#include "nas_sdk/struct/sdk_cloud_records.h"
#include "nas_task/controller/id_row_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class CloudSdk;
class MyButton;
class QFrame;
class QLabel;
class QListView;
class Router;

// One task row, compared by its whole record.
struct CloudTaskRow {
    SdkPanTaskList task;
    friend bool operator==(const CloudTaskRow& a, const CloudTaskRow& b) { return a.task.json() == b.task.json(); }
};

// The drive's tasks by task_id: rows change in place as the polls answer.
class CloudTaskModel final : public IdRowModel<CloudTaskRow, qint64> {
public:
    explicit CloudTaskModel(QObject* parent = nullptr);
    // File name, progress, sizes and speed or update time.
    static QString rowText(const SdkPanTaskList& task, bool finished);
    // cur_size x 100 / size, 0 when the size is unknown; within 0..100.
    static int progressOf(const SdkPanTaskList& task);
    // The task's folder: dst_path up to its last "/"; "/" when it holds none.
    static QString folderOf(const QString& dstPath);

protected:
    QVariant roleData(const CloudTaskRow& record, int role) const override;
};

// The drive's import tasks: four tabs with counters (hidden at 0, "999+" from 1000), the bulk
// buttons of the tab, the column header, the queue banner, the rows (painted by CloudTaskItem,
// whose icons send their row's command) and, for the keyboard, the commands of the chosen row. The
// controller owns the list and its polls; the page only sends commands and shows their outcome.
class BaiduTaskPage final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        std::function<void(const QString&)> toast; // empty: nothing shown
        QPointer<Router> router;                   // where open-folder goes
    };
    static QString badgeText(qint64 count);

    BaiduTaskPage(CloudSdk& controller, Services services, QWidget* parent = nullptr);

    CloudTaskModel& model() { return model_; }
    QListView* list() const { return list_; }
    MyButton* tab(int index) const { return tabs_.at(index); }
    QLabel* badge(int index) const { return badges_.at(index); }
    MyButton* bulk(int index) const { return bulk_.at(index); } // 0 pause all, 1 resume/retry all, 2 clear all
    MyButton* rowAction(int index) const { return rowActions_.at(index); } // 0 pause, 1 start/retry, 2 delete, 3 open folder
    QLabel* queueBanner() const { return queue_; }

    QCoro::Task<> pauseAll();
    QCoro::Task<> startAll();
    QCoro::Task<> clearAll();
    QCoro::Task<> rowCommand(int action);
    // Pull-to-refresh: the first page again (on showing and F5).
    QCoro::Task<> refreshList();
    // The next page, near the end of the list, until a page says none follows.
    QCoro::Task<> loadMore();

Q_SIGNALS:
    void backRequested();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* columnHeader();
    void follow();
    void renderTabs();
    void renderRowActions();
    void retranslate();
    void toast(const QString& key);
    std::optional<SdkPanTaskList> chosenTask() const;
    void removeLocally(qint64 taskId);

    CloudSdk& controller_;
    Services services_;
    CloudTaskModel model_;
    bool busy_ = false;
    bool loadingMore_ = false;
    bool morePages_ = true;
    QLabel* title_ = nullptr;
    QList<MyButton*> tabs_;
    QList<QLabel*> badges_;
    QList<MyButton*> bulk_;
    QList<MyButton*> rowActions_;
    QList<QLabel*> headings_;
    QFrame* queueBand_ = nullptr;
    QLabel* queue_ = nullptr;
    QLabel* empty_ = nullptr;
    QListView* list_ = nullptr;
};
