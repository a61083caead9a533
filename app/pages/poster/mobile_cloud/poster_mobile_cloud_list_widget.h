#pragma once

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

class BaiduState;
class PosterMobileCloudSdk;
class QListWidget;
class SdkPanListData;

// The sub-folders of one 139 cloud folder: icon, name over the creation time, and a radio of
// the browser's one choice, painted (no widget per row). The next page of 100 loads when the
// list is scrolled to its end and only adds its rows; the rows shown stay.
// Entries without an fs_id cannot be chosen or opened. A click on a row (outside the radio)
// asks the browser to open it.
class PosterMobileCloudListWidget : public QWidget {
    Q_OBJECT

public:
    PosterMobileCloudListWidget(BaiduState& state, PosterMobileCloudSdk& sdk, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // Where a row's radio is drawn, in the list's viewport.
    QRect radioRect(int row) const;
    // Reloads from the first page; true when the load ran (not when one already ran).
    void refresh();
    void loadMore();
    bool isLoading() const { return loading_; }

Q_SIGNALS:
    void openRequested(const QString& fsId, const QString& name);
    void loadingChanged(bool loading);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void addRow(const SdkPanListData& entry);
    void renderSelection();
    void load(int page);

    BaiduState& state_;
    PosterMobileCloudSdk& sdk_;
    QListWidget* list_ = nullptr;
    QStringList shownKeys_; // fs_id and name of each row, in order
    QPoint lastRelease_;
    bool loading_ = false;
};
