/*
 * Shows the episodes of a series as clickable tiles and, on a second page, the whole overview of
 * one film. Both pages read a record from the route's arguments in their constructors and return
 * early without one, which leaves their label and grid pointers null; the accessors and
 * retranslate check for that. The list page asks the library for the episodes and follows its
 * packInfoList: a change there runs rebuild, which replaces the tiles. Tiles report their index by
 * signal: hovering fills the description panel, and a click leads to play, which reads the same
 * list again for the queue.
 */
#include "app/pages/poster/detail/pack_info_list_page.h"

#include "app/pages/poster/detail/library_picture_seams.h"

#include "app/pages/poster/all/all_list_page.h"
#include "app/pages/poster/detail/detail_arguments.h"
#include "app/pages/poster/detail/episode_rules.h"
#include "app/pages/poster/help_page.h"
#include "app/pages/poster/widget/poster_scroll_style.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/poster/film_player.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_sdk/log/log.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Side of a square tile in pixels; the 20 pixel badge and the number below it have to share this
// height.
constexpr int kTile = 45;
// Bound on the overview text given to a label, in QString characters. The list page cuts there
// without a mark, the overview page adds an ellipsis.
constexpr int kLongestOverview = 100000;

// Leaves the page from the event loop instead of from inside its constructor, where this is
// called. The page is the timer's context, so nothing happens if it is destroyed first.
void goBackSoon(QWidget* page, Router* router)
{
    QTimer::singleShot(0, page, [router] {
        posterGoBack(router);
    });
}

// Fills the page through its palette, which takes effect only with autoFillBackground on. The
// colour is read once, when the page is built.
void paintDark(QWidget* page)
{
    page->setAutoFillBackground(true);
    QPalette colours = page->palette();
    colours.setColor(QPalette::Window, NasPalette::current().posterBackground);
    page->setPalette(colours);
}

} // namespace

// The index is the episode's place in the library's list and is what both signals carry. The badge
// text stays empty until setRecentLabel is called.
PackInfoItemWidget::PackInfoItemWidget(int index, SdkFilmsDetailList episode, QWidget* parent)
    : QWidget(parent)
    , index_(index)
    , episode_(std::move(episode))
{
    setFixedSize(kTile, kTile);
    setCursor(Qt::PointingHandCursor);
}

// Every tile gets the label, but it is painted and used as a tooltip only for an episode with a
// recent play; an empty tooltip shows nothing.
void PackInfoItemWidget::setRecentLabel(QString label)
{
    recent_ = std::move(label);
    // The badge is narrower than some languages' word for it.
    setToolTip(episode_.hasRecentPlay() ? recent_ : QString());
    update();
}

// Paints from back to front: tile, number, badge, hover border. The border comes last so that it
// also runs over the badge.
void PackInfoItemWidget::paintEvent(QPaintEvent*)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.fillRect(rect(), palette.onPlayer);
    painter.setPen(palette.posterBackground);
    painter.setFont(NasTextStyles::font(18));
    const QString number = QString::number(episode_.episode());
    const QRect badge(0, 0, width(), 20);
    // Below the badge when there is one, so that the number stays readable.
    const QRect numberBox = episode_.hasRecentPlay() ? rect().adjusted(0, badge.height(), 0, 0) : rect();
    // With a badge the number is centred in the lower 25 of the 45 pixels, otherwise in the whole
    // tile. A number wider than 43 pixels is elided.
    painter.drawText(numberBox, Qt::AlignCenter, painter.fontMetrics().elidedText(number, Qt::ElideRight, width() - 2));
    if (episode_.hasRecentPlay()) {
        painter.fillRect(badge, palette.posterHover);
        painter.setPen(palette.onPlayer);
        painter.setFont(NasTextStyles::font(9));
        painter.drawText(badge, Qt::AlignCenter, painter.fontMetrics().elidedText(recent_, Qt::ElideRight, width()));
    }
    if (hovered_) {
        painter.setPen(QPen(palette.posterHover, 2));
        // The 2 pixel pen is centred on the line, so moving the line in by 1 keeps the full stroke
        // inside the widget; on the edge itself half of it would be clipped.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void PackInfoItemWidget::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
    Q_EMIT entered(index_);
}

void PackInfoItemWidget::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

// The widget pressed also gets the release, even when the pointer has left it, so the position
// check lets a user cancel a click by dragging off the tile.
void PackInfoItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked(index_);
    }
}

PageFactory PackInfoListPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new PackInfoListPage(context, posterLibraryOf(context)); };
}

// Builds the page in stages and stops at the first thing it lacks. The back button is in place
// before either early return, so the user can always leave; the grid and the description labels
// are created only once a series record is there.
PackInfoListPage::PackInfoListPage(const RouteContext& context, std::shared_ptr<PosterWallSdk> library, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , library_(std::move(library))
{
    setObjectName(QStringLiteral("PackInfoListPage"));
    paintDark(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(PosterScrollStyle::css());
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(46, 46, 63, 50);
    column->addWidget(backWidget(context_, content), 0, Qt::AlignLeft);
    scroll->setWidget(content);
    if (!context_.arguments.isValid()) {
        goBackSoon(this, context_.router);
        column->addStretch(1);
        return;
    }
    series_ = DetailArguments::recordOf(context_.arguments);
    if (!series_.has_value()) {
        Log::i(QStringLiteral("PackInfoListPage: no series record"));
        column->addStretch(1);
        return;
    }
    // The backdrop is created after the scroll area and would lie on top of it, so it is lowered
    // behind its siblings.
    if (QWidget* backdrop = LibraryPictureSeams::backdropView(*series_, this)) {
        backdrop->lower();
    }
    const QString light = cssColor(NasPalette::current().onPlayer);
    column->addSpacing(61);
    auto* title = new QLabel(series_->title().left(500), content);
    // Titles and overviews come from the library's records; plain text keeps markup in them from
    // being interpreted.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 30px; background: transparent;").arg(light));
    column->addWidget(title);
    column->addSpacing(16);
    grid_ = new QGridLayout;
    grid_->setSpacing(18);
    grid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addLayout(grid_);
    column->addSpacing(94);
    auto* panel = new QWidget(content);
    panel->setObjectName(QStringLiteral("description"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one panel, so the background rule does not reach the labels inside
    // it. It depends on the object name set above.
    panel->setStyleSheet(QStringLiteral("#description { background: %1; }").arg(light));
    auto* lines = new QVBoxLayout(panel);
    lines->setContentsMargins(33, 15, 31, 15);
    const QString dark = cssColor(NasPalette::current().posterBackground);
    descriptionTitle_ = new QLabel(panel);
    descriptionTitle_->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; background: transparent;").arg(dark));
    description_ = new QLabel(panel);
    description_->setObjectName(QStringLiteral("descriptionText"));
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    description_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(dark));
    lines->addWidget(descriptionTitle_);
    lines->addSpacing(9);
    lines->addWidget(description_);
    column->addWidget(panel);
    column->addStretch(1);
    // The order matters: the page listens first, then drops what an earlier series left in the
    // shared list, draws the empty grid, and only then asks for its own episodes. Clearing after
    // the request could throw away an answer.
    connect(&library_->packInfoList, &Observable::changed, this, &PackInfoListPage::rebuild);
    retranslate();
    library_->packInfoList.clear();
    rebuild();
    // The returned value is not used; the page takes the episodes from packInfoList when that list
    // reports a change.
    auto loading = library_->getPackInfoList(series_->file_id(), library_->getPosterUrl(*series_));
    Q_UNUSED(loading)
}

QString PackInfoListPage::description() const
{
    return description_ != nullptr ? description_->text() : QString();
}

// Counts the occupied cells of the layout itself rather than repeating the row rule. QGridLayout
// never lowers its rowCount, so after a rebuild with fewer episodes the trailing empty rows are
// skipped.
QList<int> PackInfoListPage::rowSizes() const
{
    QList<int> rows;
    if (grid_ == nullptr) {
        return rows;
    }
    for (int row = 0; row < grid_->rowCount(); ++row) {
        int count = 0;
        for (int column = 0; column < grid_->columnCount(); ++column) {
            count += grid_->itemAtPosition(row, column) != nullptr ? 1 : 0;
        }
        if (count > 0) {
            rows.append(count);
        }
    }
    return rows;
}

// Replaces all tiles instead of comparing old and new. Deleting a tile also takes it out of the
// grid and ends its connections. The description keeps the text of the episode hovered last until
// another tile is entered.
void PackInfoListPage::rebuild()
{
    qDeleteAll(tiles_);
    tiles_.clear();
    const QList<SdkFilmsDetailList> episodes = library_->packInfoList.values();
    const QList<int> rows = EpisodeRules::rowsOf(episodes.size());
    const QString recent = nas_file_manager::t().poster().recentlyViewed();
    int index = 0;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // The index runs on across rows: with rows of 14 and 6, the first tile of the second row
        // gets index 14. The row sizes must not add up to more than the episode count, because
        // at() needs a valid index.
        for (int column = 0; column < rows.at(row); ++column, ++index) {
            // The grid is nested in the content widget's column, so parentWidget() is that content
            // widget and the tiles scroll with it.
            auto* tile = new PackInfoItemWidget(index, episodes.at(index), grid_->parentWidget());
            tile->setRecentLabel(recent);
            // Capturing the tile is sound because it is also the sender: the connection ends when
            // the tile is deleted.
            connect(tile, &PackInfoItemWidget::entered, this, [this, tile](int) {
                description_->setText(tile->episode().overview().left(kLongestOverview));
            });
            connect(tile, &PackInfoItemWidget::clicked, this, &PackInfoListPage::play);
            grid_->addWidget(tile, static_cast<int>(row), column);
            tiles_.append(tile);
        }
    }
}

// The library's own player is preferred, and the controller registry is asked only when it has
// none. Without dialogs, a player or a valid index the click is logged and dropped.
void PackInfoListPage::play(int index)
{
    std::shared_ptr<PlayerSdk> players = library_->playerSdk();
    if (players == nullptr && context_.controllers != nullptr) {
        players = context_.controllers->find<PlayerSdk>();
    }
    const QList<SdkFilmsDetailList> episodes = library_->packInfoList.values();
    if (context_.dialogs == nullptr || players == nullptr || index < 0 || index >= episodes.size()) {
        Log::i(QStringLiteral("PackInfoListPage: no player window here"));
        return;
    }
    // The queue holds copies of all episodes in list order, so the index of the clicked tile is
    // also the starting position in the queue.
    QList<PlayerEntry> entries;
    for (const SdkFilmsDetailList& episode : episodes) {
        entries.append(PlayerEntry(std::make_shared<SdkFilmsDetailList>(episode)));
    }
    FilmPlayer::open(context_, *players, index, std::move(entries));
}

// Runs from the constructor and on each language change. The null check covers a page that
// returned early and still receives language events. Existing tiles are relabelled in place, not
// rebuilt.
void PackInfoListPage::retranslate()
{
    if (descriptionTitle_ == nullptr) {
        return;
    }
    descriptionTitle_->setText(nas_file_manager::t().poster().episodeDes());
    const QString recent = nas_file_manager::t().poster().recentlyViewed();
    for (PackInfoItemWidget* tile : tiles_) {
        tile->setRecentLabel(recent);
    }
}

void PackInfoListPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

PageFactory DetailContentPage::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        posterLibraryOf(context);
        return new DetailContentPage(context);
    };
}

// Like the list page, puts the back button in first. Invalid arguments schedule the way back,
// while valid arguments without a record leave an empty panel.
DetailContentPage::DetailContentPage(const RouteContext& context, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DetailContentPage"));
    paintDark(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(46, 46, 46, 100);
    outer->addWidget(backWidget(context, this), 0, Qt::AlignLeft);
    if (!context.arguments.isValid()) {
        goBackSoon(this, context.router);
        outer->addStretch(1);
        return;
    }
    const auto record = DetailArguments::recordOf(context.arguments);
    outer->addSpacing(30);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(
        QStringLiteral("#panel { background: %1; border-radius: 20px; }").arg(cssColor(NasPalette::current().playerPanel)));
    outer->addWidget(panel, 1);
    if (!record.has_value()) {
        Log::i(QStringLiteral("DetailContentPage: no film record"));
        return;
    }
    // Lowered so that it lies behind the back button and the panel, which were created before it.
    if (QWidget* backdrop = LibraryPictureSeams::backdropView(*record, this)) {
        backdrop->lower();
    }
    const QString light = cssColor(NasPalette::current().onPlayer);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(46, 46, 46, 46);
    auto* title = new QLabel(record->title().left(500), panel);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; background: transparent;").arg(light));
    column->addWidget(title);
    column->addSpacing(38);
    auto* scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(PosterScrollStyle::css());
    // A very long overview is shown up to a bound, marked as cut.
    const QString overview = record->overview();
    // An overview of 100001 characters shows its first 100000 and the ellipsis; one of exactly
    // 100000 is shown whole.
    overview_ = new QLabel(overview.size() > kLongestOverview ? overview.left(kLongestOverview) + QStringLiteral("…") : overview,
        scroll);
    overview_->setObjectName(QStringLiteral("overview"));
    overview_->setTextFormat(Qt::PlainText);
    overview_->setWordWrap(true);
    overview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    overview_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; background: transparent;").arg(light));
    // The scroll area takes ownership of the label. As its widget is resizable, the label wraps at
    // the visible width and grows downwards.
    scroll->setWidget(overview_);
    column->addWidget(scroll, 1);
}

// Gives the text as shown, with the ellipsis if it was cut. An empty result can mean an empty
// overview or a page without a record.
QString DetailContentPage::overviewText() const
{
    return overview_ != nullptr ? overview_->text() : QString();
}
