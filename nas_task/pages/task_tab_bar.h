#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

class TaskSdk;

// One tab of the task page: its icon, its title looked up by key path, and a small grey badge
// with a count above 0; dark while selected, light grey otherwise.
class TaskTabButton final : public QAbstractButton {
    Q_OBJECT

public:
    TaskTabButton(QString icon, QString titleKey, QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setBadge(int count);
    bool isSelected() const { return selected_; }
    int badge() const { return badge_; }
    QString title() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString icon_;
    QString titleKey_;
    bool selected_ = false;
    int badge_ = 0;
};

// The tab bar of the task page over TaskSdk's tabs, following the selected index and the
// badges; a press calls `onTap` with the tab's index.
class TaskTabBar final : public QWidget {
    Q_OBJECT

public:
    TaskTabBar(TaskSdk& controller, std::function<void(int)> onTap, QWidget* parent = nullptr);

    const std::vector<TaskTabButton*>& buttons() const { return buttons_; }

private:
    void follow();

    // Read only in its bindings, which end with it.
    TaskSdk* controller_;
    std::vector<TaskTabButton*> buttons_;
};
