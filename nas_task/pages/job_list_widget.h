#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_task/controller/job_list_model.h"
#include "nas_task/controller/task_row_texts.h"
#include "nas_task/controller/transfer_rules.h"

#include <QWidget>

class QEvent;
class QLabel;
class QListView;
class TaskListFooter;
class TaskRowDelegate;

// The frame shared by the transfer lists: the column header, the rows of a job model (a list
// view that updates changed rows only), and the pager. The model loads itself; the list makes it
// follow its rows while the list is on screen, and reports presses on a row and on its buttons.
// While a task list has no rows and its first load has not finished it shows "Loading"; once a
// load found none it says so, with a line on what fills it.
class JobListWidget : public QWidget {
    Q_OBJECT

public:
    // Takes `model` over as a child.
    JobListWidget(JobListModel* model, task_rows::RowKind kind, QWidget* parent);
    ~JobListWidget() override;

    const JobListModel& model() const { return *model_; }
    JobListModel& model() { return *model_; }
    task_rows::RowKind kind() const { return kind_; }
    QListView* view() const { return view_; }
    TaskListFooter* footer() const { return footer_; }
    QLabel* loadingLabel() const { return spinner_; }
    QWidget* emptyState() const { return empty_; }
    // The key (in the kit's table) of the line under "No tasks"; none by default.
    void setEmptyHint(QString key);
    // A load has finished and found nothing to show.
    bool isKnownEmpty() const;

Q_SIGNALS:
    void buttonPressed(const JobDetail& job, transfer_rules::RowButton button);
    // A press on a row outside its buttons.
    void rowPressed(const JobDetail& job);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void retranslate();

    JobListModel* model_;
    task_rows::RowKind kind_;
    TaskRowDelegate* delegate_;
    QListView* view_;
    TaskListFooter* footer_;
    QLabel* spinner_;
    QWidget* empty_;
    QLabel* emptyTitle_;
    QLabel* emptyHint_;
    QString emptyHintKey_;
};
