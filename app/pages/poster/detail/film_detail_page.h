#pragma once

#include "app/pages/poster/detail/film_detail_controller.h"
#include "nas_router/route_entry.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class HideText;
class QLabel;
class QPushButton;
class RelatedMoviesWidget;
class QHBoxLayout;

// One film, episode or series: its poster, title, picture-quality chips, rating, overview (cut
// to three lines with "More"), cast, director and year, the buttons Play, Episodes, Detail and
// Favourite, and the related films below. Without arguments it goes back at once; with an
// empty record it shows only the way back.
class FilmDetailPage : public QWidget {
    Q_OBJECT

public:
    FilmDetailPage(const RouteContext& context, std::shared_ptr<PosterWallSdk> library, QWidget* parent = nullptr);

    static PageFactory factory();

    FilmDetailController* controller() const { return controller_; }
    QPushButton* button(const QString& name) const;
    HideText* overview() const { return overview_; }
    RelatedMoviesWidget* related() const { return related_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showFavourite();
    void play();
    QCoro::Task<> toggleFavourite();
    QCoro::Task<> openMetadata();
    void push(const QString& child, const QVariant& arguments);

    RouteContext context_;
    std::shared_ptr<PosterWallSdk> library_;
    FilmDetailController* controller_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* averageLabel_ = nullptr;
    QLabel* average_ = nullptr;
    HideText* overview_ = nullptr;
    QPushButton* more_ = nullptr;
    QLabel* cast_ = nullptr;
    QLabel* director_ = nullptr;
    QLabel* year_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    RelatedMoviesWidget* related_ = nullptr;
};
