#pragma once

#include "nas_router/route_entry.h"
#include "nas_sdk/struct/sdk_media_records.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class PosterAddAndRemoveSource;
class PosterAddScrapeItemWidget;
class PosterMobileCloudSdk;
class PosterWallSdk;
class DialogHost;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The library's sources: one row per source in the controller's order (rows change in place as
// the poll brings new states), then "+ Add content". A row click removes the source after the
// confirmation (the partner's folder only shows why it stays); the add action opens
// "Add/Change source".
class PosterAddScrapePage : public QWidget {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<PosterWallSdk> wall;
        std::shared_ptr<PosterMobileCloudSdk> mobileCloud;
    };
    PosterAddScrapePage(const RouteContext& context, Services services, QWidget* parent = nullptr);
    ~PosterAddScrapePage() override;
    static PageFactory factory();

    PosterAddAndRemoveSource& flow() const { return *flow_; }
    QList<PosterAddScrapeItemWidget*> rows() const;
    QPushButton* addButton() const { return add_; }
    QScrollArea* list() const { return scroll_; }
    int rowsMade() const { return rowsMade_; }

    // The add action: opens "Add/Change source".
    void openSourceKinds(bool scrollAfterAdding = true);
    // A row's click.
    void askRemoval(SdkScrapeListData source);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    void renderRows();
    void openFolderChooser(bool scrollAfterAdding);
    void toast(const QString& text) const;

    RouteContext context_;
    QPointer<DialogHost> dialogs_; // may go before the page (both children of the window)
    Services services_;
    std::unique_ptr<PosterAddAndRemoveSource> flow_;
    QLabel* title_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* rowLayout_ = nullptr;
    QPushButton* add_ = nullptr;
    QHash<qint64, PosterAddScrapeItemWidget*> rowsByTask_;
    int rowsMade_ = 0;
    bool shownOnce_ = false;
};
