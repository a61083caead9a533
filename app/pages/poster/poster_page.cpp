/*
 * Shows the media library's home as a stack of four bodies: loading, error, empty and the wall
 * with its rows. loadData fills the controller's lists one by one; their change signals drive
 * showBody, which picks the body, and scheduleRow, which marks a row and lets rebuildRows replace
 * it on the next pass of the event loop. Tiles and buttons lead out through push, or through
 * playWatching to the film player. build must run before the signals are connected and the first
 * load starts, as their handlers use its widgets.
 */
#include "app/pages/poster/poster_page.h"

#include "app/pages/poster/poster_tiles.h"
#include "app/pages/poster/widget/background_view.h"
#include "app/pages/poster/widget/poster_empty_picture.h"
#include "app/pages/poster/widget/poster_scroll_style.h"
#include "app/pages/poster/widget/poster_tile_picture.h"
#include "app/pages/poster/widget/tile_grid.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/poster/film_player.h"
#include "app/pages/poster/help_page.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/kit_event_bus.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const nas_file_manager::Translations& texts()
{
    return nas_file_manager::t();
}

// Returns bare declarations without a selector, so callers can append more, as the "all" buttons
// do with their border.
QString whiteLabelCss(int size)
{
    return QStringLiteral("color: %1; font-size: %2px; background: transparent;")
        .arg(cssColor(NasPalette::current().onPlayer))
        .arg(size);
}

// Made without text: retranslate sets it, both at the end of build and on a language change.
QPushButton* blueButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFixedSize(300, 50);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px; "
                                         "font-size: 18px; }")
                              .arg(cssColor(NasPalette::current().accent), cssColor(NasPalette::current().onAccent)));
    return button;
}

QToolButton* iconButton(const QString& asset, int size, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(size, size));
    button->setIcon(QIcon(AssetLoader::pixmap(asset, QSize(size, size), 2.0, NasPalette::current().posterIcon)));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

// For rows that may hold untitled films: the name stands in for an empty title.
QString captionOf(const SdkFilmsDetailList& film)
{
    return film.title().isEmpty() ? film.name() : film.title();
}

} // namespace

// Without a registry in the route context the global one serves, so the page always gets a
// controller.
PageFactory PosterPage::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        ControllerRegistry& registry = context.controllers != nullptr ? *context.controllers : ControllerRegistry::global();
        return new PosterPage(context, PosterWallSdk::findOrRegister(registry));
    };
}

PosterPage::PosterPage(const RouteContext& context, std::shared_ptr<PosterWallSdk> controller, PosterImages images,
    QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , controller_(std::move(controller))
    , images_(images.images != nullptr ? std::move(images) : PosterImages::current())
{
    setObjectName(QStringLiteral("PosterPage"));
    setMinimumWidth(680);
    // The controller's player comes first; otherwise a new one is registered if the route brought
    // a registry. Without either it stays null, and openFilmPlayer then opens nothing.
    playerSdk_ = controller_->playerSdk();
    if (playerSdk_ == nullptr && context_.controllers != nullptr) {
        playerSdk_ = context_.controllers->put(std::make_shared<PlayerSdk>());
    }
    build();
    // These three are the observable values that showBody reads.
    for (Observable* value : std::initializer_list<Observable*> {&controller_->isLoading, &controller_->recentAddFilmList,
             &controller_->unknownFilmList}) {
        connect(value, &Observable::changed, this, &PosterPage::showBody);
    }
    // An unapplied load counts as a failure only while the recent list is empty; if it still holds
    // films, the wall stays up. showBody is called here because firstLoadFailed_ is a plain bool
    // and announces no change.
    connect(controller_.get(), &PosterWallSdk::loaded, this, [this](PosterWallSdk::PosterList list, bool applied) {
        if (!applied && list == PosterWallSdk::PosterList::recentAdd && controller_->recentAddFilmList.isEmpty()) {
            firstLoadFailed_ = true;
        } else if (applied && list == PosterWallSdk::PosterList::recentAdd) {
            firstLoadFailed_ = false;
        }
        showBody();
    });
    // Content and quality tags share one slot, since makeTagRows draws both.
    const std::pair<Observable*, RowSlot> rowLists[] = {{&controller_->watchingRecordList, RowSlot::watching},
        {&controller_->contentTagList, RowSlot::tags}, {&controller_->qualityTagList, RowSlot::tags},
        {&controller_->recentAddFilmList, RowSlot::recent}, {&controller_->favoriteList, RowSlot::favorite},
        {&controller_->recommendFilmList, RowSlot::recommend}};
    for (const auto& [list, slot] : rowLists) {
        // The slot is copied by an init capture because C++17 lambdas cannot capture a structured
        // binding directly.
        connect(list, &Observable::changed, this, [this, slot = slot] { scheduleRow(slot); });
    }
    // This event reloads only the watching list, so the other rows keep their tiles.
    KitEventBus::on<EventPosterWallRefresh>(this, [this](const EventPosterWallRefresh&) {
        auto loading = controller_->getWatchingRecordList();
        Q_UNUSED(loading)
    });
    // Started and left to run; loadData checks for itself whether the page still exists.
    auto loading = loadData();
    Q_UNUSED(loading)
}

void PosterPage::build()
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, NasPalette::current().posterBackground);
    setPalette(background);
    // Created before the other children, so they are stacked above it.
    new BackgroundView(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(46, 35, 46, 0);
    auto* top = new QHBoxLayout;
    auto* back = iconButton(QStringLiteral("common/icon_white_arrow_left"), 24, this);
    back->setObjectName(QStringLiteral("posterBack"));
    connect(back, &QToolButton::clicked, this, [this] {
        posterGoBack(context_.router);
    });
    top->addWidget(back);
    top->addStretch();
    column->addLayout(top);
    column->addSpacing(30);

    // The order of the addWidget calls below is fixed: showBody selects by number, 0 for loading,
    // 1 for error, 2 for empty and 3 for the wall.
    body_ = new QStackedWidget(this);
    auto* spinner = new QLabel(body_);
    spinner->setObjectName(QStringLiteral("loading"));
    spinner->setAlignment(Qt::AlignCenter);
    spinner->setStyleSheet(whiteLabelCss(18));
    spinner->setText(QStringLiteral("…"));
    body_->addWidget(spinner);
    body_->addWidget(makeError());
    body_->addWidget(makeEmpty());

    auto* scroll = new QScrollArea(body_);
    scroll->setObjectName(QStringLiteral("wall"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(PosterScrollStyle::css());
    wall_ = new QWidget(scroll);
    wall_->setAttribute(Qt::WA_TranslucentBackground);
    auto* wallColumn = new QVBoxLayout(wall_);
    wallColumn->setContentsMargins(0, 0, 0, 30);
    wallColumn->addWidget(makeHeader());
    // Left empty here: rebuildRows fills it once a list has changed.
    rows_ = new QVBoxLayout;
    wallColumn->addLayout(rows_);
    wallColumn->addStretch();
    scroll->setWidget(wall_);
    // A viewport that filled itself would cover the background behind the wall.
    scroll->viewport()->setAutoFillBackground(false);
    body_->addWidget(scroll);
    column->addWidget(body_, 1);

    // Belongs to no layout, so it floats over the body; refresh places it by hand before showing
    // it.
    refreshOverlay_ = new QLabel(this);
    refreshOverlay_->setObjectName(QStringLiteral("refreshMovie"));
    refreshOverlay_->setFixedSize(230, 60);
    refreshOverlay_->setAlignment(Qt::AlignCenter);
    refreshOverlay_->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 14px; border: 1px solid rgba(255,255,255,51); "
                                                  "border-radius: 8px; background: %2; }")
                                       .arg(cssColor(NasPalette::current().onPlayer),
                                           cssColor(NasPalette::current().posterPanel)));
    refreshOverlay_->hide();
    // Must follow the creation of the labels and buttons above, most of which it uses without a
    // null test.
    retranslate();
    showBody();
}

// Runs once, from build, so whether the language button exists is settled by the user's role at
// that moment. A missing user repository counts as not an administrator.
QWidget* PosterPage::makeHeader()
{
    auto* header = new QWidget(wall_);
    header->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 16, 25);
    row->setSpacing(13);
    auto* add = iconButton(QStringLiteral("poster/icon_add_scrape"), 24, header);
    add->setObjectName(QStringLiteral("addContent"));
    connect(add, &QToolButton::clicked, this, [this] { push(QStringLiteral("/addScrape")); });
    refreshButton_ = iconButton(QStringLiteral("poster/icon_wall_refresh"), 22, header);
    refreshButton_->setObjectName(QStringLiteral("refresh"));
    connect(refreshButton_, &QToolButton::clicked, this, [this] {
        auto running = refresh();
        Q_UNUSED(running)
    });
    auto* help = iconButton(QStringLiteral("poster/icon_wall_help"), 24, header);
    help->setObjectName(QStringLiteral("tips"));
    connect(help, &QToolButton::clicked, this, [this] { push(QStringLiteral("/scrapeHelp")); });
    row->addWidget(add);
    row->addWidget(refreshButton_);
    row->addWidget(help);
    const auto users = controller_->users();
    if (users != nullptr && users->isAdminUser()) {
        auto* language = iconButton(QStringLiteral("poster/icon_language"), 24, header);
        language->setObjectName(QStringLiteral("language"));
        connect(language, &QToolButton::clicked, this, [this] { push(QStringLiteral("/posterLanguage")); });
        row->addWidget(language);
    }
    row->addStretch();
    return header;
}

// languageButton_ is assigned only for an administrator and otherwise keeps its initial value,
// which is why retranslate tests it.
QWidget* PosterPage::makeEmpty()
{
    auto* empty = new QWidget(body_);
    empty->setObjectName(QStringLiteral("empty"));
    auto* column = new QVBoxLayout(empty);
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addSpacing(90);
    column->addWidget(new PosterEmptyPicture(empty), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    emptyTitle_ = new QLabel(empty);
    emptyTitle_->setStyleSheet(whiteLabelCss(18));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    column->addWidget(emptyTitle_, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    addButton_ = blueButton(empty);
    connect(addButton_, &QPushButton::clicked, this, [this] { push(QStringLiteral("/addScrape")); });
    column->addWidget(addButton_, 0, Qt::AlignHCenter);
    const auto users = controller_->users();
    if (users != nullptr && users->isAdminUser()) {
        column->addSpacing(10);
        languageButton_ = blueButton(empty);
        connect(languageButton_, &QPushButton::clicked, this, [this] { push(QStringLiteral("/posterLanguage")); });
        column->addWidget(languageButton_, 0, Qt::AlignHCenter);
    }
    return empty;
}

// Retry goes through loadData, which clears the failure mark and raises isLoading, so the loading
// body replaces this one at once.
QWidget* PosterPage::makeError()
{
    auto* error = new QWidget(body_);
    error->setObjectName(QStringLiteral("error"));
    auto* column = new QVBoxLayout(error);
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addSpacing(180);
    errorText_ = new QLabel(error);
    errorText_->setStyleSheet(whiteLabelCss(18));
    column->addWidget(errorText_, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    retryButton_ = blueButton(error);
    connect(retryButton_, &QPushButton::clicked, this, [this] {
        auto loading = loadData();
        Q_UNUSED(loading)
    });
    column->addWidget(retryButton_, 0, Qt::AlignHCenter);
    return error;
}

// Gives the object name set in build or its helpers: "loading", "error", "empty" or "wall".
QString PosterPage::bodyName() const
{
    return body_->currentWidget()->objectName();
}

// Loading outranks everything, and an error shows only when there is nothing else to show. With no
// recent films but one unknown film the wall appears, even after a failed load; with both lists
// empty, firstLoadFailed_ decides between error and empty.
void PosterPage::showBody()
{
    const PosterWallSdk& wall = *controller_;
    const bool empty = wall.recentAddFilmList.isEmpty() && wall.unknownFilmList.isEmpty();
    int index = 3;
    if (wall.isLoading.value()) {
        index = 0;
    } else if (empty && firstLoadFailed_) {
        index = 1;
    } else if (empty) {
        index = 2;
    }
    body_->setCurrentIndex(index);
}

void PosterPage::scheduleRow(RowSlot slot)
{
    // Lists change one after another while a load runs: each changed row is built once after
    // them, the others keep their tiles (and pictures).
    dirtyRows_[static_cast<std::size_t>(slot)] = true;
    if (rowsPending_) {
        return;
    }
    rowsPending_ = true;
    // A zero timer runs once control is back in the event loop, so a content and a quality tag
    // change made in the same pass cost one rebuild. Passing this as context cancels the call if
    // the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // A language change may have rebuilt every row in the meantime and cleared the flag; then
        // nothing is left to do.
        if (rowsPending_) {
            rebuildRows();
        }
    });
}

// Sets each row's limits and its kind number, which names the widget and is the argument of
// "/posterAll". Watching shows 8 tiles in 4 columns and the film rows 12 in 6, so each has at most
// two full lines.
QWidget* PosterPage::makeRowAt(RowSlot slot)
{
    const auto& t = texts();
    switch (slot) {
    case RowSlot::watching:
        return makeRow(t.poster().currentlyWatching(), controller_->watchingRecordList, 8, 4, QSize(330, 200), 0,
            FilmStatus::watching, false);
    case RowSlot::tags:
        return makeTagRows();
    case RowSlot::recent:
        return makeRow(t.poster().recentlyAdded(), controller_->recentAddFilmList, 12, 6, QSize(270, 395), 1,
            FilmStatus::recent, false);
    // The only row that collapses when its list is empty.
    case RowSlot::favorite:
        return makeRow(t.poster().collect(), controller_->favoriteList, 12, 6, QSize(270, 360), 2, FilmStatus::favorite, true);
    case RowSlot::recommend:
        return makeRow(t.main().recommended(), controller_->recommendFilmList, 12, 6, QSize(270, 360), 3,
            FilmStatus::recommend, false);
    }
    return nullptr;
}

// Replaces the marked rows, or every row when all is set, and settles any pending request.
void PosterPage::rebuildRows(bool all)
{
    rowsPending_ = false;
    for (std::size_t index = 0; index < rowWidgets_.size(); ++index) {
        // A slot without a widget is built even if unmarked, so the first list to change brings
        // all rows into being, each at its place.
        if (!all && !dirtyRows_[index] && rowWidgets_[index] != nullptr) {
            continue;
        }
        dirtyRows_[index] = false;
        QWidget* made = makeRowAt(static_cast<RowSlot>(index));
        if (QWidget* old = rowWidgets_[index]) {
            // replaceWidget hands back the layout item of the old row, which now belongs to the
            // caller and has to be deleted. The row widget itself is still a child of the wall, so
            // it is hidden at once and destroyed later, when none of its own handlers can be
            // running.
            delete rows_->replaceWidget(old, made);
            old->hide();
            old->deleteLater();
        } else {
            // The loop goes upwards and keeps earlier rows in the layout, so position index is
            // always the next valid one.
            rows_->insertWidget(static_cast<int>(index), made);
        }
        rowWidgets_[index] = made;
    }
}

// Always returns a widget, even for an empty list, so that each slot keeps its position in the
// layout. An empty list gives a collapsed row, a notice for kind 0, or a header without title
// above an empty grid.
QWidget* PosterPage::makeRow(const QString& title, const ObservableList<SdkFilmsDetailList>& list, int limit,
    int columns, QSize tile, int kind, FilmStatus status, bool hideWhenEmpty)
{
    auto* row = new QWidget(wall_);
    row->setObjectName(QStringLiteral("row%1").arg(kind));
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(16, 20, 16, 0);
    if (list.isEmpty() && hideWhenEmpty) {
        // Zero height rather than no widget: the slot stays filled and can be replaced once the
        // list has entries.
        row->setFixedHeight(0);
        return row;
    }
    if (list.isEmpty() && kind == 0) {
        auto* none = new QLabel(texts().poster().noViewingHistory(), row);
        none->setStyleSheet(whiteLabelCss(18));
        none->setAlignment(Qt::AlignCenter);
        none->setFixedHeight(282);
        column->addWidget(none);
        return row;
    }
    auto* header = new QHBoxLayout;
    auto* name = new QLabel(list.isEmpty() ? QString() : title, row);
    name->setStyleSheet(whiteLabelCss(16));
    header->addWidget(name);
    header->addStretch();
    // Appears only when something is left out: with a limit of 12, 12 films show no button and 13
    // do.
    if (list.size() > limit) {
        auto* all = new QPushButton(texts().poster().all() + QStringLiteral("  ›"), row);
        all->setObjectName(QStringLiteral("all"));
        all->setFlat(true);
        all->setCursor(Qt::PointingHandCursor);
        all->setStyleSheet(whiteLabelCss(14) + QStringLiteral(" border: none;"));
        connect(all, &QPushButton::clicked, this, [this, kind] { push(QStringLiteral("/posterAll"), kind); });
        header->addWidget(all);
    }
    column->addLayout(header);
    // A narrower window shrinks the tiles before a line loses one.
    auto* grid = new TileGrid(tile, columns, kind == 0 ? 20 : 5, 15, 0.6, row);
    // For 20 recent films and a limit of 12 this gives 12; for 5 it gives 5.
    const int shown = static_cast<int>(std::min<qsizetype>(list.size(), limit));
    const auto pictureRow = kind == 0 ? PosterTilePicture::Row::watching
                                      : (kind == 1 ? PosterTilePicture::Row::recent : PosterTilePicture::Row::poster);
    for (int i = 0; i < shown; ++i) {
        // A copy, because the click handler keeps the film for as long as the tile lives.
        const SdkFilmsDetailList film = list.at(i);
        // The recent row uses the title alone, so an untitled film has an empty caption there; the
        // other rows fall back to the name.
        QString caption = kind == 1 ? film.title() : captionOf(film);
        // Long captions run sideways while hovered: watching from 12 characters (a titled
        // entry only with its episode), the others from 10.
        QString running;
        int leadIn = 0;
        int topSpace = 9;
        if (kind == 0) {
            topSpace = 10;
            // An untitled entry counts as episode 0 and so gets no episode suffix.
            const int episode = film.title().isEmpty() ? 0 : controller_->watchingEpisodeOf(film);
            if (episode >= 1) {
                caption += QLatin1Char(' ') + texts().poster().episode({episode});
            }
            // Length is measured without the suffix: an 11-character title with an episode stays
            // still, though its whole caption is longer, while a 12-character one runs.
            if (film.title().isEmpty() ? film.name().size() >= 12 : (film.title().size() >= 12 && episode >= 1)) {
                running = caption;
            }
        } else if (caption.size() > 9) {
            running = caption;
            leadIn = kind == 1 ? 0 : 20;
        }
        auto* item = new FilmTile(caption, kind == 0 ? QString() : film.ultraTag(), tile, grid);
        item->setMarquee(running, leadIn, topSpace);
        // The picture is 4 pixels smaller than its tile each way: 326 by 196 in a watching tile of
        // 330 by 200.
        item->setPicture(PosterTilePicture::make(pictureRow, film, images_, tile - QSize(4, 4)));
        // A watching tile plays at once and passes only its position, which playWatching resolves
        // through the controller; the other kinds open the detail page.
        connect(item, &FilmTile::clicked, this, [this, kind, i, film, status] {
            if (kind == 0) {
                auto playing = playWatching(i);
                Q_UNUSED(playing)
                return;
            }
            // The film travels as JSON text, together with its place in the row and the status of
            // the list it came from.
            push(QStringLiteral("/filmDetail"),
                QVariantMap {{QStringLiteral("data"), QString::fromStdString(film.json().dump())},
                    {QStringLiteral("index"), i}, {QStringLiteral("status"), static_cast<int>(status)}});
        });
        grid->addTile(item);
    }
    column->addWidget(grid);
    return row;
}

// Puts the four fixed tiles and the first content tags in one grid, with the quality tags below in
// a second one. Each tile opens "/tagListPage"; the arguments tell that page which kind was
// clicked.
QWidget* PosterPage::makeTagRows()
{
    const auto& t = texts();
    auto* box = new QWidget(wall_);
    box->setObjectName(QStringLiteral("tags"));
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 30, 16, 0);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(t.poster().contentType(), box);
    title->setStyleSheet(whiteLabelCss(16));
    header->addWidget(title);
    header->addStretch();
    const auto& content = controller_->contentTagList;
    if (content.size() > 6) {
        auto* all = new QPushButton(t.poster().all() + QStringLiteral("  ›"), box);
        all->setFlat(true);
        all->setStyleSheet(whiteLabelCss(14) + QStringLiteral(" border: none;"));
        connect(all, &QPushButton::clicked, this, [this] {
            // The same arguments as the fixed "all" tile sends, since -1 - 0 is -1.
            push(QStringLiteral("/tagListPage"), QVariantMap {{QStringLiteral("tagType"), 0}, {QStringLiteral("focusIndex"), -1}});
        });
        header->addWidget(all);
    }
    column->addLayout(header);
    auto* tiles = new TileGrid(QSize(104, 84), 10, 15, 15, box);
    const struct {
        QString label;
        const char* picture;
        int tagType;
    } fixed[] = {{t.poster().all(), "poster/icon_tag_all_bg", 0}, {t.poster().movies(), "poster/icon_tag_movie_bg", 1},
        {t.poster().tvShows(), "poster/icon_tag_tv_bg", 2},
        {t.poster().notMatched(), "poster/icon_tag_content_type_unknown", 3}};
    for (const auto& entry : fixed) {
        auto* tile = new TagTile(entry.label, QString::fromLatin1(entry.picture), false, tiles);
        const int tagType = entry.tagType;
        connect(tile, &TagTile::clicked, this, [this, tagType] {
            // Fixed tiles take the negative focus values: tag types 0 to 3 give -1 to -4. Content
            // tags count up from 0, so the two ranges never meet.
            push(QStringLiteral("/tagListPage"),
                QVariantMap {{QStringLiteral("tagType"), tagType}, {QStringLiteral("focusIndex"), -1 - tagType}});
        });
        tiles->addTile(tile);
    }
    // Six content tags and the four fixed tiles exactly fill the grid's ten columns, so this block
    // stays on one line at full width.
    const int shown = static_cast<int>(std::min<qsizetype>(content.size(), 6));
    for (int i = 0; i < shown; ++i) {
        const QString name = content.at(i).name();
        // The picture's path is built from the tag's name, so the asset has to carry the same name
        // as the tag.
        auto* tile = new TagTile(name, QStringLiteral("poster/tag/") + name, false, tiles);
        connect(tile, &TagTile::clicked, this, [this, name, i] {
            push(QStringLiteral("/tagListPage"), QVariantMap {{QStringLiteral("tagName"), name}, {QStringLiteral("focusIndex"), i}});
        });
        tiles->addTile(tile);
    }
    column->addWidget(tiles);
    const auto& quality = controller_->qualityTagList;
    // Without quality tags neither the title nor the grid is made; with them all are shown, as
    // this list has no limit.
    if (!quality.isEmpty()) {
        auto* qualityTitle = new QLabel(t.poster().pictureQuality(), box);
        qualityTitle->setStyleSheet(whiteLabelCss(16));
        column->addSpacing(20);
        column->addWidget(qualityTitle);
        auto* qualityTiles = new TileGrid(QSize(120, 120), 10, 6, 10, box);
        for (qsizetype i = 0; i < quality.size(); ++i) {
            const QString name = quality.at(i).name();
            auto* tile = new TagTile(name, QStringLiteral("poster/quality/") + name, true, qualityTiles);
            const int index = static_cast<int>(i);
            connect(tile, &TagTile::clicked, this, [this, name, index] {
                // pageType 1 sets these clicks apart from the content tags, whose focusIndex also
                // starts at 0.
                push(QStringLiteral("/tagListPage"), QVariantMap {{QStringLiteral("pageType"), 1},
                                                        {QStringLiteral("focusIndex"), index}, {QStringLiteral("tagName"), name}});
            });
            qualityTiles->addTile(tile);
        }
        column->addWidget(qualityTiles);
    }
    return box;
}

// Loads the lists strictly one after another and leaves isLoading set until the last one is done,
// so the rows are built out of sight behind the loading body. The guard also covers the
// controller, which each next step uses.
QCoro::Task<> PosterPage::loadData()
{
    const PageGuard alive {this, controller_.get()};
    PosterWallSdk* wall = controller_.get();
    // Has to be cleared before the recent list is asked for, because the loaded handler may set it
    // again during that load.
    firstLoadFailed_ = false;
    wall->isLoading = true;
    auto watching = wall->getWatchingRecordList();
    co_await std::move(watching);
    if (!alive) {
        co_return;
    }
    // No result is examined here and a failed list does not stop the following ones; a failure of
    // this one reaches the page through the loaded signal.
    auto recent = wall->getRecentAddFileList();
    co_await std::move(recent);
    if (!alive) {
        co_return;
    }
    auto unknown = wall->getUnknownFilmList();
    co_await std::move(unknown);
    if (!alive) {
        co_return;
    }
    auto tags = wall->getContentTagList();
    co_await std::move(tags);
    if (!alive) {
        co_return;
    }
    auto favourites = wall->getFavoriteFilmList();
    co_await std::move(favourites);
    if (!alive) {
        co_return;
    }
    auto recommended = wall->getRecommendFilmList();
    co_await std::move(recommended);
    if (!alive) {
        co_return;
    }
    wall->isLoading = false;
    showBody();
}

// Runs once at a time: a call made during a refresh returns at once, wherever it came from, and
// the button is disabled as well.
QCoro::Task<> PosterPage::refresh()
{
    const PageGuard alive {this, controller_.get()};
    if (refreshing_) {
        co_return;
    }
    refreshing_ = true;
    refreshButton_->setEnabled(false);
    // Centred for the current width: a page 1000 wide puts the 230 wide label at x = 385.
    refreshOverlay_->move((width() - refreshOverlay_->width()) / 2, 90);
    refreshOverlay_->show();
    // Brings the label above its sibling widgets, the body among them.
    refreshOverlay_->raise();
    auto running = controller_->refreshLibrary();
    const PosterWallSdk::RefreshOutcome outcome = co_await std::move(running);
    if (!alive) {
        co_return;
    }
    refreshing_ = false;
    refreshButton_->setEnabled(true);
    refreshOverlay_->hide();
    // Both outcomes mean that a scrape is running and give the same message; any other outcome
    // ends silently.
    if (outcome == PosterWallSdk::RefreshOutcome::scraping || outcome == PosterWallSdk::RefreshOutcome::stillScraping) {
        toast(texts().poster().scrapingInProgress());
    }
}

// The position counts within the watching list. The controller turns it into the films to play and
// the index to start at, and no answer or an empty film list ends in the error message.
QCoro::Task<> PosterPage::playWatching(int position)
{
    const PageGuard alive {this, controller_.get()};
    auto asking = controller_->watchingPlayOf(position);
    const auto play = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    if (!play.has_value() || play->films.isEmpty()) {
        toast(texts().common().playError());
        co_return;
    }
    openFilmPlayer(play->films, play->index);
}

// Needs both a dialog host and a player; if either is missing, the request is logged and dropped.
void PosterPage::openFilmPlayer(QList<PlayerEntry> films, int index)
{
    if (context_.dialogs == nullptr || playerSdk_ == nullptr) {
        Log::i(QStringLiteral("PosterPage: no player window here"));
        return;
    }
    FilmPlayer::open(context_, *playerSdk_, index, std::move(films));
}

// Takes the path below this page: "/filmDetail" becomes "/home/posterPage/filmDetail". Without a
// router nothing happens.
void PosterPage::push(const QString& child, const QVariant& arguments)
{
    if (context_.router != nullptr) {
        context_.router->push(QStringLiteral("/home/posterPage") + child, arguments);
    }
}

// Without a dialog host or its toast layer the message is dropped, so callers need no test of
// their own.
void PosterPage::toast(const QString& text) const
{
    if (context_.dialogs != nullptr && context_.dialogs->toasts() != nullptr) {
        context_.dialogs->toasts()->enqueue(text);
    }
}

// Renews the texts of widgets that outlive a language change; the rows are left out, as they take
// their texts when built.
void PosterPage::retranslate()
{
    const auto& t = texts();
    emptyTitle_->setText(t.poster().noAvailablePoster());
    addButton_->setText(t.poster().addPosterContent());
    if (languageButton_ != nullptr) {
        languageButton_->setText(t.poster().languagePreference());
    }
    errorText_->setText(t.poster().error());
    retryButton_->setText(t.login().retry());
    refreshOverlay_->setText(t.poster().refreshing() + QStringLiteral("..."));
    // Buttons without a member pointer are found by object name, so these names must match the
    // ones set in build and makeHeader. The language button may be absent.
    if (QToolButton* add = findChild<QToolButton*>(QStringLiteral("addContent"))) {
        add->setToolTip(t.poster().addContent());
    }
    refreshButton_->setToolTip(t.mine().refresh());
    if (QToolButton* back = findChild<QToolButton*>(QStringLiteral("posterBack"))) {
        back->setAccessibleName(t.login().back());
    }
    if (QToolButton* help = findChild<QToolButton*>(QStringLiteral("tips"))) {
        help->setToolTip(t.poster().tipsAndTricks());
    }
    if (QToolButton* language = findChild<QToolButton*>(QStringLiteral("language"))) {
        language->setToolTip(t.poster().languagePreference());
    }
}

// Qt sends LanguageChange to widgets when a translator is installed or removed; the base class
// handles the event first.
void PosterPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // Every row is rebuilt, marked or not: titles, episode suffixes and fixed tag labels were
        // translated when the rows were made, and no list change would renew them.
        rebuildRows(true);
    }
}
