#pragma once

#include "nas_sdk/struct/sdk_media_records.h"

#include <QWidget>

#include <memory>

class ImageLoader;
class PosterWallSdk;
class QGridLayout;
class QLabel;
class QPushButton;

// A related film's tile, 270 x 395: its poster, badge and caption, an orange border while
// hovered; a click emits clicked().
class RelatedMoviesItemWidget final : public QWidget {
    Q_OBJECT

public:
    RelatedMoviesItemWidget(int index, SdkFilmsDetailList film, std::shared_ptr<ImageLoader> images, QWidget* parent = nullptr);
    ~RelatedMoviesItemWidget() override;

    int index() const { return index_; }
    const SdkFilmsDetailList& film() const { return film_; }

Q_SIGNALS:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void wantPoster();

    int index_;
    SdkFilmsDetailList film_;
    std::shared_ptr<ImageLoader> images_;
    bool hovered_ = false;
};

// The related films under a detail: the heading, the "All" link when there are more than 12,
// and the first 12 tiles, six a row; it follows the library's related list.
class RelatedMoviesWidget final : public QWidget {
    Q_OBJECT

public:
    explicit RelatedMoviesWidget(std::shared_ptr<PosterWallSdk> library, QWidget* parent = nullptr);

    int tileCount() const { return static_cast<int>(tiles_.size()); }
    bool showsAll() const;

Q_SIGNALS:
    void filmClicked(int index, SdkFilmsDetailList film);
    void allClicked();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void sizeTiles();
    void retranslate();

    std::shared_ptr<PosterWallSdk> library_;
    QLabel* heading_ = nullptr;
    QPushButton* all_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<RelatedMoviesItemWidget*> tiles_;
};
