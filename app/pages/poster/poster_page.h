#pragma once

#include "app/pages/poster/poster_sdk.h"
#include "app/pages/poster/widget/poster_images.h"
#include "nas_router/route_entry.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class PlayerSdk;

// The media library's home: over the library's background, a back arrow and, below, a ring
// while the first load runs, the invitation to add a source for an empty library, the error of
// a failed first load with a retry, or the wall (the header's controls and the rows). It loads
// once per opening and again on the header's refresh and after a film's position was saved; a
// resize sends nothing. The controller is the registry's PosterWallSdk.
class PosterPage : public QWidget {
    Q_OBJECT

public:
    // `images`: what the tiles load their pictures through; empty: the worker's loader.
    PosterPage(const RouteContext& context, std::shared_ptr<PosterWallSdk> controller, PosterImages images = {},
        QWidget* parent = nullptr);

    static PageFactory factory();

    PosterWallSdk& controller() const { return *controller_; }
    // Which body shows: "loading", "error", "empty" or "wall".
    QString bodyName() const;
    QCoro::Task<> loadData();

    // What a click on a watching tile plays: the libmpv player window over the list.
    void openFilmPlayer(QList<PlayerEntry> films, int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showBody();
    // The wall's rows in their order; each is built again only when its list changed.
    enum class RowSlot { watching, tags, recent, favorite, recommend };
    void scheduleRow(RowSlot slot);
    // The rows whose lists changed, or all of them.
    void rebuildRows(bool all = false);
    QWidget* makeRowAt(RowSlot slot);
    QWidget* makeHeader();
    QWidget* makeEmpty();
    QWidget* makeError();
    QWidget* makeRow(const QString& title, const ObservableList<SdkFilmsDetailList>& list, int limit, int columns,
        QSize tile, int kind, FilmStatus status, bool hideWhenEmpty);
    QWidget* makeTagRows();
    QCoro::Task<> playWatching(int position);
    QCoro::Task<> refresh();
    void push(const QString& child, const QVariant& arguments = {});
    void toast(const QString& text) const;

    RouteContext context_;
    std::shared_ptr<PosterWallSdk> controller_;
    std::shared_ptr<PlayerSdk> playerSdk_;
    PosterImages images_;
    QStackedWidget* body_ = nullptr;
    QWidget* wall_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* languageButton_ = nullptr;
    QLabel* errorText_ = nullptr;
    QPushButton* retryButton_ = nullptr;
    QToolButton* refreshButton_ = nullptr;
    QLabel* refreshOverlay_ = nullptr;
    bool firstLoadFailed_ = false;
    bool refreshing_ = false;
    bool rowsPending_ = false;
    std::array<QWidget*, 5> rowWidgets_ {};
    std::array<bool, 5> dirtyRows_ {};
};
