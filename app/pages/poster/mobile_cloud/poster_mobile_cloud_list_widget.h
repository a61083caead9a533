#pragma once

#include <QWidget>

class BaiduState;
class PosterMobileCloudSdk;
class QListWidget;

// The sub-folders of one 139 cloud folder: icon, name over the creation time, and a radio of
// the browser's one choice. The next page of 100 loads when the list is scrolled to its end.
// Entries without an fs_id cannot be chosen or opened. A click on a row (outside the radio)
// asks the browser to open it.
class PosterMobileCloudListWidget : public QWidget {
    Q_OBJECT

public:
    PosterMobileCloudListWidget(BaiduState& state, PosterMobileCloudSdk& sdk, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // Reloads from the first page; true when the load ran (not when one already ran).
    void refresh();
    void loadMore();
    bool isLoading() const { return loading_; }

Q_SIGNALS:
    void openRequested(const QString& fsId, const QString& name);
    void loadingChanged(bool loading);

private:
    void render();
    void renderSelection();
    void load(int page);

    BaiduState& state_;
    PosterMobileCloudSdk& sdk_;
    QListWidget* list_ = nullptr;
    bool loading_ = false;
};
