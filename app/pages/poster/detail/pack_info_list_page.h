#pragma once

#include "nas_router/route_entry.h"
#include "nas_sdk/struct/sdk_media_records.h"

#include <QWidget>

#include <memory>

class PosterWallSdk;
class QGridLayout;
class QLabel;

// One episode's tile, 45 x 45: its number, the "Recent" badge on the one played last, an orange
// border while hovered. Entering it emits entered() (the grid shows its overview); a click
// emits clicked().
class PackInfoItemWidget final : public QWidget {
    Q_OBJECT

public:
    PackInfoItemWidget(int index, SdkFilmsDetailList episode, QWidget* parent = nullptr);

    int index() const { return index_; }
    const SdkFilmsDetailList& episode() const { return episode_; }
    void setRecentLabel(QString label);

Q_SIGNALS:
    void entered(int index);
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    SdkFilmsDetailList episode_;
    QString recent_;
    bool hovered_ = false;
};

// The episodes of a series: its title, a grid of 14 tiles a row (bounded), and the panel with
// the overview of the episode hovered last. A tile plays its episode with every episode as the
// queue. Without arguments it goes back at once; without a series record it stays blank.
class PackInfoListPage : public QWidget {
    Q_OBJECT

public:
    PackInfoListPage(const RouteContext& context, std::shared_ptr<PosterWallSdk> library, QWidget* parent = nullptr);

    static PageFactory factory();

    QList<PackInfoItemWidget*> tiles() const { return tiles_; }
    QString description() const;
    // The number of tiles in each row of the grid as laid out.
    QList<int> rowSizes() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void retranslate();
    void play(int index);

    RouteContext context_;
    std::shared_ptr<PosterWallSdk> library_;
    std::optional<SdkFilmsDetailList> series_;
    QGridLayout* grid_ = nullptr;
    QLabel* descriptionTitle_ = nullptr;
    QLabel* description_ = nullptr;
    QList<PackInfoItemWidget*> tiles_;
};

// The whole overview of a film: its title and overview on a panel. Without arguments it goes
// back at once.
class DetailContentPage final : public QWidget {
    Q_OBJECT

public:
    explicit DetailContentPage(const RouteContext& context, QWidget* parent = nullptr);

    static PageFactory factory();

    QString overviewText() const;

private:
    QLabel* overview_ = nullptr;
};
