/*
 * Builds the screen of one film record once, in the constructor, and afterwards refreshes only
 * texts and the favourite button. The record lives in the controller: build() lays out widgets
 * from it, retranslate() fills in the language-dependent texts, and showFavourite() follows the
 * controller's recordChanged signal. Clicks lead to the player, to the related films or to a child
 * route through push(). Two early exits leave members null, one without arguments (no controller)
 * and one with an empty path (no title), so code that can run later has to check for them.
 */
#include "app/pages/poster/detail/film_detail_page.h"

#include "app/pages/poster/all/all_list_page.h"
#include "app/pages/poster/detail/film_year_text.h"
#include "app/pages/poster/detail/library_picture_seams.h"
#include "app/pages/poster/detail/related_movies_widget.h"
#include "app/pages/poster/film_player.h"
#include "app/pages/poster/help_page.h"
#include "app/pages/poster/widget/fill_parent.h"
#include "app/pages/poster/widget/poster_scroll_style.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/util/label_text.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/hide_text.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_sdk/log/log.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Counted in QString characters. A text of 4,500 is cut to its first 4,000 and gets "…" appended
// in build(), while one of exactly 4,000 stays whole.
constexpr int kLongestOverview = 4000;

// The dark layer over the lower part of the backdrop (from 1/3.5 of the height down), so the
// texts stay readable over any picture. It takes no clicks.
class BackdropShade final : public QWidget {
public:
    explicit BackdropShade(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        new FillParent(this, parent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // At a height of 700 the shade starts at 200 and covers the remaining 500 pixels.
        const int top = qRound(height() / 3.5);
        painter.fillRect(QRect(0, top, width(), height() - top), NasPalette::current().posterDetailShade);
    }
};
// Applies to the text entries that namesOf() meets, so entries of another type do not use up the
// limit.
constexpr int kMostNames = 50;

const nas_file_manager::Translations& texts()
{
    return nas_file_manager::t();
}

// The first names of a list of texts joined with "/" (a list of 10,000 stays one short line).
QString namesOf(const SdkObject::Json& names)
{
    QStringList shown;
    std::size_t count = 0;
    // Anything but an array, such as null for a missing field, is replaced by an empty array and
    // gives an empty text instead of an error.
    for (const SdkObject::Json& name : names.is_array() ? names : SdkObject::Json::array()) {
        if (!name.is_string()) {
            continue;
        }
        // The count rises before the test, so the 51st name is the one replaced by "…": 60 names
        // give 50 names and the mark, and exactly 50 give no mark.
        if (++count > kMostNames) {
            shown.append(QStringLiteral("…"));
            break;
        }
        shown.append(QString::fromStdString(name.get<std::string>()).left(100));
    }
    return shown.join(QLatin1Char('/'));
}

QString voteText(double vote)
{
    if (!std::isfinite(vote)) {
        return QStringLiteral("0.0");
    }
    QString text = QString::number(vote, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text.left(8);
}

// Shared by actionButton() and showFavourite(), so the favourite icon keeps its size and colour
// when it is swapped.
void setButtonIcon(QPushButton* button, const QString& icon)
{
    button->setIcon(AssetLoader::pixmap(icon, QSize(16, 16), button->devicePixelRatioF(), NasPalette::current().onPlayer));
    button->setIconSize(QSize(16, 16));
}

// The object name is more than a label for debugging: button() looks the widget up by it, and
// retranslate() then gives it its text. A button made here has only an icon until that happens.
QPushButton* actionButton(const QString& name, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    setButtonIcon(button, icon);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(30);
    const NasPalette& palette = NasPalette::current();
    QColor rest = palette.onPlayer;
    // An alpha of 77 out of 255 leaves the resting background about 30% opaque; hovering replaces
    // it with the palette's own hover colour.
    rest.setAlpha(77);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 14px; border: none; border-radius: 2px; "
                                         "background: %2; padding: 0 12px; } QPushButton:hover { background: %3; }")
                              .arg(cssColor(palette.onPlayer), cssColor(rest), cssColor(palette.posterHover)));
    return button;
}

} // namespace

PageFactory FilmDetailPage::factory()
{
    // The library is looked up from the context each time a page is made, so the factory itself
    // holds no state.
    return [](const RouteContext& context) -> QWidget* { return new FilmDetailPage(context, posterLibraryOf(context)); };
}

FilmDetailPage::FilmDetailPage(const RouteContext& context, std::shared_ptr<PosterWallSdk> library, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , library_(std::move(library))
{
    setObjectName(QStringLiteral("FilmDetailPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, NasPalette::current().posterBackground);
    setPalette(colours);
    // Without readable arguments no controller is made, and controller_ stays null for the life of
    // the page. That is why retranslate() tests it before anything else.
    const auto arguments = DetailArguments::read(context_.arguments);
    if (!arguments.has_value()) {
        Router* router = context_.router;
        // Going back waits for the event loop, because the page is still under construction here.
        // With this as the context object, Qt drops the call if the page is destroyed first; the
        // router is captured by itself, so the lambda needs no member.
        QTimer::singleShot(0, this, [router] {
            posterGoBack(router);
        });
        auto* column = new QVBoxLayout(this);
        column->addWidget(backWidget(context_, this), 0, Qt::AlignLeft | Qt::AlignTop);
        return;
    }
    controller_ = new FilmDetailController(library_, *arguments, this);
    build();
    // The signal is connected before start(), so a change reported during start() is not missed.
    // The widgets already exist by then, and showFavourite() does nothing if the favourite button
    // was not built.
    connect(controller_, &FilmDetailController::recordChanged, this, &FilmDetailPage::showFavourite);
    controller_->start();
}

// Returns null when this record has no such button, since build() leaves some out. Callers must
// test the result.
QPushButton* FilmDetailPage::button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void FilmDetailPage::build()
{
    // A copy of the record as it is now. The click handlers below ask the controller again
    // instead, so they pass on its state at the time of the click.
    const SdkFilmsDetailList record = controller_->record();
    auto* shade = new BackdropShade(this);
    // The order of the two lower() calls matters: the shade goes to the bottom first and the
    // backdrop then goes beneath it, so the picture ends up under the dark layer. The scroll area
    // is created later and therefore lies above both.
    shade->lower();
    if (QWidget* backdrop = LibraryPictureSeams::backdropView(record, this)) {
        backdrop->lower();
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(PosterScrollStyle::css());
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    // The scroll area resizes its content to fit, but not below this minimum, so a window narrower
    // than 1080 pixels scrolls sideways instead of squeezing the row.
    content->setMinimumWidth(1080);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(46, 46, 0, 20);
    column->addWidget(backWidget(context_, content), 0, Qt::AlignLeft);
    scroll->setWidget(content);
    // Leaves title_ and the labels after it null, which retranslate() takes as the sign that there
    // is nothing to fill in.
    if (record.absolutePath().isEmpty()) {
        column->addStretch(1);
        return;
    }
    column->addSpacing(46);
    const QString light = cssColor(NasPalette::current().onPlayer);
    const QString plain = QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(light);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 36, 0);
    QWidget* poster = LibraryPictureSeams::posterView(record, QSize(199, 300), content);
    row->addWidget(poster, 0, Qt::AlignTop);
    row->addSpacing(21);
    auto* info = new QVBoxLayout;
    info->addSpacing(110);
    auto* titleRow = new QHBoxLayout;
    auto* titleColumn = new QVBoxLayout;
    title_ = new QLabel(content);
    title_->setObjectName(QStringLiteral("title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 30px; background: transparent;").arg(light));
    // The record's name stands in for an empty title. The text is limited to 500 characters before
    // it is measured, then shortened to 700 pixels for the label; the tooltip shows up to 200
    // characters of it.
    const QString titleText = (record.title().isEmpty() ? record.name() : record.title()).left(500);
    title_->setText(title_->fontMetrics().elidedText(titleText, Qt::ElideRight, 700));
    title_->setToolTip(titleText.left(200));
    titleColumn->addWidget(title_);
    auto* chips = new QHBoxLayout;
    // At most 12 chips of at most 12 characters each, so a long tag list cannot widen the title
    // row without limit.
    for (const QString& tag : controller_->qualityTags().mid(0, 12)) {
        auto* chip = new QLabel(tag.left(12), content);
        chip->setAlignment(Qt::AlignCenter);
        chip->setMinimumWidth(42);
        chip->setStyleSheet(QStringLiteral("color: %1; font-size: 8px; border: 1px solid %1; border-radius: 6px; "
                                           "background: transparent; padding: 0 4px;")
                                .arg(light));
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    titleColumn->addLayout(chips);
    titleRow->addLayout(titleColumn, 1);
    averageLabel_ = new QLabel(content);
    averageLabel_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: bold; background: transparent;").arg(light));
    average_ = new QLabel(voteText(record.vote_average()), content);
    average_->setObjectName(QStringLiteral("average"));
    average_->setStyleSheet(QStringLiteral("color: %1; font-size: 36px; background: transparent;")
                                .arg(cssColor(NasPalette::current().posterHover)));
    titleRow->addWidget(averageLabel_, 0, Qt::AlignTop);
    titleRow->addWidget(average_, 0, Qt::AlignTop);
    info->addLayout(titleRow);
    info->addSpacing(7);

    more_ = new QPushButton(content);
    more_->setObjectName(QStringLiteral("more"));
    more_->setCursor(Qt::PointingHandCursor);
    more_->setFixedSize(60, 25);
    QColor moreBack = NasPalette::current().onPlayer;
    moreBack.setAlpha(178);
    more_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 11px; border-radius: 2px; border: 2px solid "
                                        "transparent; background: %2; } QPushButton:hover { border-color: %3; }")
                             .arg(cssColor(NasPalette::current().posterBackground), cssColor(moreBack),
                                 cssColor(NasPalette::current().posterTagHover)));
    // The text is set here although retranslate() sets it again, because the overview's options
    // read it from the button a few lines further down.
    more_->setText(texts().common().more());
    // The full record travels with the route, so the page that opens can show more than the
    // shortened text given to the overview.
    connect(more_, &QPushButton::clicked, this,
        [this] { push(QStringLiteral("/contentPage"), QVariantMap {{QStringLiteral("data"), QVariant::fromValue(controller_->record())}}); });
    HideText::Options options;
    options.text = record.overview().left(kLongestOverview);
    if (record.overview().size() > kLongestOverview) {
        options.text += QStringLiteral("…");
    }
    options.style = NasTextStyles::getTextStyle(12);
    options.style.color = NasPalette::current().onPlayer;
    options.moreLabel = more_->text();
    options.moreAction = more_;
    overview_ = new HideText(options, content);
    overview_->setObjectName(QStringLiteral("overview"));
    info->addWidget(overview_);
    // Going through the addresses of the members lets one loop create the three labels and store
    // each in its own field. Their texts come later from retranslate().
    for (QLabel** label : {&cast_, &director_, &year_}) {
        info->addSpacing(7);
        *label = new QLabel(content);
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->setWordWrap(true);
        (*label)->setMaximumWidth(700);
        (*label)->setStyleSheet(plain);
        info->addWidget(*label);
    }
    info->addSpacing(50);
    buttons_ = new QHBoxLayout;
    // The controller decides from the record which of Play, Episodes and Detail exist. The
    // favourite button is added regardless of that choice.
    const auto shown = FilmDetailController::buttonsOf(record);
    if (shown.play) {
        auto* play = actionButton(QStringLiteral("play"), QStringLiteral("poster/icon_detail_play"), content);
        play->setFixedWidth(80);
        connect(play, &QPushButton::clicked, this, &FilmDetailPage::play);
        buttons_->addWidget(play);
    }
    if (shown.episodes) {
        auto* episodes = actionButton(QStringLiteral("episodes"), QStringLiteral("poster/icon_detail_selections"), content);
        connect(episodes, &QPushButton::clicked, this, [this] {
            push(QStringLiteral("/packListPage"), QVariantMap {{QStringLiteral("data"), QVariant::fromValue(controller_->record())}});
        });
        buttons_->addWidget(episodes);
    }
    if (shown.detail) {
        auto* detail = actionButton(QStringLiteral("detail"), QStringLiteral("poster/icon_detail_info"), content);
        detail->setMinimumWidth(80);
        connect(detail, &QPushButton::clicked, this, [this] {
            // The task is started and let go: a QCoro task runs at once up to its first wait and
            // carries on after the task object is destroyed. The coroutine guards itself against
            // the page closing meanwhile.
            auto opening = openMetadata();
            Q_UNUSED(opening)
        });
        buttons_->addWidget(detail);
    }
    auto* favourite = actionButton(QStringLiteral("favourite"), QStringLiteral("poster/icon_detail_favorite"), content);
    connect(favourite, &QPushButton::clicked, this, [this] {
        auto toggling = toggleFavourite();
        Q_UNUSED(toggling)
    });
    buttons_->addWidget(favourite);
    buttons_->addStretch(1);
    info->addLayout(buttons_);
    info->addSpacing(60);
    row->addLayout(info, 1);
    column->addLayout(row);

    related_ = new RelatedMoviesWidget(library_, content);
    // A related film goes through replace() with fresh detail arguments, whereas the page's other
    // routes are opened with push().
    connect(related_, &RelatedMoviesWidget::filmClicked, this, [this](int index, const SdkFilmsDetailList& film) {
        if (context_.router != nullptr) {
            context_.router->replace(QStringLiteral("/home/posterPage/filmDetail"), DetailArguments::of(film, index, FilmStatus::related));
        }
    });
    connect(related_, &RelatedMoviesWidget::allClicked, this, [this] { push(QStringLiteral("/posterAll"), 3); });
    column->addWidget(related_);
    column->addStretch(1);
    // Comes last because it writes to the labels and looks up the buttons created above, including
    // the first text of each button.
    retranslate();
}

// Runs once at the end of build() and again on each language change. It reads the names and year
// from the controller's current record, but leaves the title, rating, chips and overview text as
// build() set them.
void FilmDetailPage::retranslate()
{
    // A language change can also reach a page that stopped early, with no controller or no title
    // label. The order of the tests does not matter, but both are needed.
    if (controller_ == nullptr || title_ == nullptr) {
        return;
    }
    const auto& t = texts();
    const SdkFilmsDetailList record = controller_->record();
    averageLabel_->setText(label_text::withColon(t.poster().average(), t));
    cast_->setText(label_text::withColon(t.poster().cast(), t) + namesOf(record.cast()));
    director_->setText(label_text::withColon(t.poster().director(), t) + namesOf(record.director()));
    year_->setText(filmYearText(record.release_year(), t));
    more_->setText(t.common().more());
    // Play, Episodes and Detail may be missing for this record, so each is looked up and skipped
    // when absent.
    if (auto* play = button(QStringLiteral("play"))) {
        play->setText(t.poster().play());
    }
    if (auto* episodes = button(QStringLiteral("episodes"))) {
        episodes->setText(t.mine().episodes());
    }
    if (auto* detail = button(QStringLiteral("detail"))) {
        detail->setText(t.mine().detail());
    }
    showFavourite();
}

// Reached from three sides: the controller's signal, retranslate() and the end of
// toggleFavourite(). It derives text and icon from the record each time, so repeated calls do no
// harm.
void FilmDetailPage::showFavourite()
{
    if (auto* favourite = button(QStringLiteral("favourite"))) {
        const auto& poster = texts().poster();
        // Any value other than 0 counts as a favourite.
        const bool collected = controller_->record().favorite() != 0;
        favourite->setText(collected ? poster.collected() : poster.collect());
        setButtonIcon(favourite, collected ? QStringLiteral("poster/icon_favorite") : QStringLiteral("poster/icon_detail_favorite"));
    }
}

void FilmDetailPage::play()
{
    // The controller picks both the list to play and the position in it.
    const auto chosen = controller_->play();
    // The library's own player comes first, and the registry is asked only if the library has
    // none. The shared pointer keeps the player alive while it is passed on by reference below.
    std::shared_ptr<PlayerSdk> players = library_->playerSdk();
    if (players == nullptr && context_.controllers != nullptr) {
        players = context_.controllers->find<PlayerSdk>();
    }
    if (context_.dialogs == nullptr || players == nullptr) {
        Log::i(QStringLiteral("FilmDetailPage: no player window here"));
        return;
    }
    // The entries keep the order of the chosen films and none is left out, because chosen.index
    // refers to a position in this list. Each entry gets its own copy of the film, independent of
    // the controller.
    QList<PlayerEntry> entries;
    for (const SdkFilmsDetailList& film : chosen.films) {
        entries.append(PlayerEntry(std::make_shared<SdkFilmsDetailList>(film)));
    }
    FilmPlayer::open(context_, *players, chosen.index, std::move(entries));
}

QCoro::Task<> FilmDetailPage::toggleFavourite()
{
    // The guard is created before the wait, since the page can be closed while the device answers.
    // After the wait no member may be touched until it has been tested.
    const PageGuard guard {this};
    auto toggling = controller_->toggleFavourite();
    co_await std::move(toggling);
    if (!guard) {
        co_return;
    }
    // Refreshes the button from the record as it stands, whatever the outcome of the call, so the
    // display matches the controller.
    showFavourite();
}

// Opens the technical data of a playable record. A record whose ftype is 10 is not sent itself:
// its first episode is fetched and sent in its place, which may take a wait; other records are
// pushed at once.
QCoro::Task<> FilmDetailPage::openMetadata()
{
    const PageGuard guard {this};
    const SdkFilmsDetailList record = controller_->record();
    if (record.ftype() != 10) {
        push(QStringLiteral("/metaPage"), QVariantMap {{QStringLiteral("data"), QVariant::fromValue(record)}});
        co_return;
    }
    auto finding = controller_->firstEpisode();
    const auto first = co_await std::move(finding);
    // Does nothing if the page has gone or no episode was found. The guard is tested first because
    // push() uses members of the page.
    if (!guard || !first.has_value()) {
        co_return;
    }
    push(QStringLiteral("/metaPage"), QVariantMap {{QStringLiteral("data"), QVariant::fromValue(*first)}});
}

// The child must begin with a slash, as it is simply appended: "/metaPage" becomes
// "/home/posterPage/metaPage". Without a router the call has no effect.
void FilmDetailPage::push(const QString& child, const QVariant& arguments)
{
    if (context_.router != nullptr) {
        context_.router->push(QStringLiteral("/home/posterPage") + child, arguments);
    }
}

void FilmDetailPage::changeEvent(QEvent* event)
{
    // Qt sends this event to widgets when a translator is installed or removed; the base class
    // still gets it afterwards.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
