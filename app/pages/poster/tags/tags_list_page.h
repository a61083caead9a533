#pragma once

#include "app/pages/poster/tags/tag_list_controller.h"
#include "nas_router/route_entry.h"

#include <QWidget>

#include <memory>

class FilmGridView;
class QLabel;
class QToolButton;

// The films of one filter (a content type, a content tag or a picture quality): the back
// arrow, the heading and the counter over the library's background, the paged film grid, and
// at the middle of the left edge the button of the side dialog that switches the filter (the
// content-type dialog, or the picture-quality one for a quality). Without arguments it goes
// back at once. It loads when first shown and on F5.
class TagsListPage : public QWidget {
    Q_OBJECT

public:
    TagsListPage(const RouteContext& context, std::shared_ptr<PosterWallSdk> library, QWidget* parent = nullptr);

    static PageFactory factory();

    TagListController& controller() { return controller_; }
    FilmGridView& grid() const { return *grid_; }
    QString headingText() const;
    QString counterText() const;
    QString errorText() const;
    bool isOpen() const { return opened_; }

    // The filter dialog of the page's kind, through the page's dialog host.
    void openFilterDialog();

    static constexpr const char* tagDialog = "tagList";
    static constexpr const char* qualityDialog = "dialogImageQuality";

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showHeader();
    void openFilm(int row);

    RouteContext context_;
    TagListController controller_;
    bool opened_ = false;
    bool loadedOnce_ = false;
    FilmGridView* grid_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* counter_ = nullptr;
    QLabel* error_ = nullptr;
    QToolButton* filter_ = nullptr;
};
