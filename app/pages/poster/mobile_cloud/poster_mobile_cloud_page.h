#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class DialogHost;
class PosterDialogPanel;
class PosterMobileCloudChildWidget;
class PosterMobileCloudSdk;
class QStackedWidget;

// The 139 folder browser: a stack of folder pages, from the drive's root (or the folder it was
// opened at) down to the folder opened last; one folder chosen for the whole browser. Confirm
// adds the chosen folder; the outcome goes to the opener, which closes the dialogs.
class PosterMobileCloudPage : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("posterMobileCloudPage");

    PosterMobileCloudPage(std::shared_ptr<PosterMobileCloudSdk> sdk, DialogHost* host, QString startFolder = {},
        QWidget* parent = nullptr);

    PosterMobileCloudChildWidget* currentPage() const;
    int depth() const { return static_cast<int>(pages_.size()); }
    void push(const QString& fsId, const QString& name);
    // One folder up; false at the first page (the browser should close).
    bool pop();
    void confirm();

Q_SIGNALS:
    void closeWanted();
    // A folder was added: this browser and "Add cloud storage" close.
    void added();
    void toastWanted(const QString& text);

private:
    std::shared_ptr<PosterMobileCloudSdk> sdk_;
    PosterDialogPanel* panel_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QList<PosterMobileCloudChildWidget*> pages_;
    bool confirming_ = false;
};
