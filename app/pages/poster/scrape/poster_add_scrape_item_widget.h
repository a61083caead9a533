#pragma once

#include "nas_sdk/struct/sdk_media_records.h"

#include <QWidget>

class QLabel;

// One source of the sources screen: name and count, the status line, the status text and the
// "more" icon; a bar behind the row while it waits or scans. Changes in place when its source
// changes; a click asks the page to remove it.
class PosterAddScrapeItemWidget : public QWidget {
    Q_OBJECT

public:
    explicit PosterAddScrapeItemWidget(SdkScrapeListData source, QWidget* parent = nullptr);

    const SdkScrapeListData& source() const { return source_; }
    void setSource(SdkScrapeListData source);
    // The bar's share of the row, 0..100 (0 without a bar).
    int shownProgress() const { return showsBar_ ? progress_ : 0; }
    QString shownTitle() const;
    QString shownSecondLine() const;
    QString shownStatus() const;

Q_SIGNALS:
    void removeRequested(const SdkScrapeListData& source);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void render();
    void elideSecondLine();

    SdkScrapeListData source_;
    QLabel* title_ = nullptr;
    QLabel* second_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* more_ = nullptr;
    bool showsBar_ = false;
    int progress_ = 0;
    bool hovered_ = false;
};
