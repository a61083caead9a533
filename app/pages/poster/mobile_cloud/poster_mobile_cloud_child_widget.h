#pragma once

#include <QWidget>

#include <memory>

class BaiduState;
class PosterMobileCloudListWidget;
class PosterMobileCloudSdk;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

// One folder page of the 139 browser: back arrow, title, Confirm; the folder's sub-folders, a
// spinner while the first page loads, or a text: the expired-login one when the device says the
// authorisation expired, else "No data available~". The page owns its folder's pager.
class PosterMobileCloudChildWidget : public QWidget {
    Q_OBJECT

public:
    // `path`: the folder id ("/" for the drive's root); `name`: its name ("" for the root).
    PosterMobileCloudChildWidget(QString path, QString name, PosterMobileCloudSdk& sdk, QWidget* parent = nullptr);
    ~PosterMobileCloudChildWidget() override;

    const QString& path() const { return path_; }
    QString getTitle() const;
    BaiduState& state() const { return *state_; }
    PosterMobileCloudListWidget* listWidget() const { return list_; }
    QPushButton* confirmButton() const { return confirm_; }
    QLabel* message() const { return message_; }
    bool isShowingList() const;

    void loadData();

Q_SIGNALS:
    void backClicked();
    void confirmClicked();
    void openRequested(const QString& fsId, const QString& name);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    void retranslate();

    QString path_;
    QString name_;
    PosterMobileCloudSdk& sdk_;
    std::unique_ptr<BaiduState> state_;
    QToolButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* spinner_ = nullptr;
    QLabel* message_ = nullptr;
    PosterMobileCloudListWidget* list_ = nullptr;
};
