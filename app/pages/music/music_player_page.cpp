#include "app/pages/music/music_player_page.h"

#include "app/pages/music/music_disc_view.h"
#include "app/pages/music/music_list_page.h"
#include "app/pages/music/music_play_manager.h"
#include "app/pages/video_player/widget/player_progress_bar.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int pageMinimumWidth = 720;
constexpr int pageMinimumHeight = 680;

} // namespace

MusicPlayerPage::MusicPlayerPage(const RouteContext& context, MusicPlayManager& music, QWidget* parent)
    : QWidget(parent)
    , context_(context.page())
    , music_(music)
{
    setObjectName(QStringLiteral("musicPlayerPage"));
    buildContent();
    init(context.arguments);
    connect(&music_.title, &Observable::changed, this, &MusicPlayerPage::updateTitle);
    connect(&music_.isPlaying, &Observable::changed, this, &MusicPlayerPage::updatePlaying);
    connect(&music_.positionText, &Observable::changed, this,
        [this] { positionText_->setText(music_.positionText.value()); });
    connect(&music_.durationText, &Observable::changed, this,
        [this] { durationText_->setText(music_.durationText.value()); });
    connect(&music_.position, &Observable::changed, progress_, qOverload<>(&QWidget::update));
    connect(&music_.duration, &Observable::changed, progress_, qOverload<>(&QWidget::update));
    updateTitle();
    updatePlaying();
}

PageFactory MusicPlayerPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new MusicPlayerPage(context, MusicPlayManager::instance()); };
}

void MusicPlayerPage::init(const QVariant& arguments)
{
    const QVariantMap map = arguments.toMap();
    if (!map.contains(QStringLiteral("list")) || map.value(QStringLiteral("list")).typeId() != QMetaType::QVariantList) {
        Log::i(QStringLiteral("MusicPlayerPage: no list given, the current playlist stays"));
        return;
    }
    const QVariantList list = map.value(QStringLiteral("list")).toList();
    bool isNumber = false;
    const int index = map.value(QStringLiteral("index")).toInt(&isNumber);
    Log::i(QStringLiteral("MusicPlayerPage: a list of %1").arg(list.size()));
    if (!music_.initPlayerList(isNumber ? index : 0, list)) {
        Log::e(QStringLiteral("MusicPlayerPage: the list has no music"));
    }
}

QPushButton* MusicPlayerPage::iconButton(const QString& name, const QString& asset, int size)
{
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(AssetLoader::pixmap(asset, QSize(size, size), devicePixelRatioF(), NasPalette::current().text));
    button->setIconSize(QSize(size, size));
    button->setFixedSize(size + 16, size + 16);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    return button;
}

void MusicPlayerPage::buildContent()
{
    const NasPalette& palette = NasPalette::current();
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#musicPlayerPage, #musicPlayerContent { background: %1; }").arg(cssColor(palette.surface)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("musicPlayerContent"));
    content->setMinimumSize(pageMinimumWidth, pageMinimumHeight);
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    QPushButton* minimiseButton = iconButton(QStringLiteral("musicMinimise"), QStringLiteral("music/ic_to_small"), 26);
    QPushButton* closeButton = iconButton(QStringLiteral("musicClose"), QStringLiteral("login/icon_close_forgot_pwd"), 20);
    connect(minimiseButton, &QPushButton::clicked, this, &MusicPlayerPage::minimise);
    connect(closeButton, &QPushButton::clicked, this, &MusicPlayerPage::close);
    top->addWidget(minimiseButton);
    top->addStretch(1);
    top->addWidget(closeButton);
    column->addLayout(top);

    disc_ = new MusicDiscView(content);
    disc_->setMaximumWidth(900);
    column->addWidget(disc_, 0, Qt::AlignHCenter);
    column->addSpacing(50);

    title_ = new QLabel(content);
    title_->setObjectName(QStringLiteral("musicTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    NasTextStyles::get2B2929Style(16).applyTo(title_);
    // Cut again whenever the line gets its width.
    title_->installEventFilter(this);
    column->addWidget(title_);
    column->addSpacing(10);

    PlayerProgressBar::Binding binding;
    binding.duration = &music_.duration;
    binding.position = &music_.position;
    binding.dragging = &music_.isDragging;
    binding.pointer = &music_.dragPosition;
    const PageGuard guard {this};
    binding.seek = [this, guard](qint64 seconds) {
        if (guard) {
            auto seeking = music_.seekTo(std::chrono::seconds(seconds));
            Q_UNUSED(seeking)
        }
    };
    progress_ = new PlayerProgressBar(binding,
        PlayerProgressBar::Colors {palette.placeholder, palette.success, palette.success, palette.placeholder}, content);
    progress_->setObjectName(QStringLiteral("musicProgress"));
    progress_->setFixedHeight(PlayerProgressBar::boxHeight);
    column->addWidget(progress_);

    auto* times = new QHBoxLayout;
    positionText_ = new QLabel(music_.positionText.value(), content);
    durationText_ = new QLabel(music_.durationText.value(), content);
    positionText_->setObjectName(QStringLiteral("musicPosition"));
    durationText_->setObjectName(QStringLiteral("musicDuration"));
    for (QLabel* label : {positionText_, durationText_}) {
        NasTextStyles::style(palette.placeholder, 13).applyTo(label);
    }
    times->addWidget(positionText_);
    times->addStretch(1);
    times->addWidget(durationText_);
    column->addLayout(times);
    column->addSpacing(30);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(60, 0, 60, 0);
    QPushButton* previous = iconButton(QStringLiteral("musicPrevious"), QStringLiteral("music/ic_prev"), 24);
    playButton_ = iconButton(QStringLiteral("musicPlayPause"), QStringLiteral("music/ic_play"), 24);
    QPushButton* next = iconButton(QStringLiteral("musicNext"), QStringLiteral("music/ic_next"), 24);
    QPushButton* list = iconButton(QStringLiteral("musicList"), QStringLiteral("music/ic_list"), 24);
    connect(previous, &QPushButton::clicked, this, [this] { music_.playPrevious(); });
    connect(playButton_, &QPushButton::clicked, this, [this] { music_.playOrPause(); });
    connect(next, &QPushButton::clicked, this, [this] { music_.playNext(); });
    connect(list, &QPushButton::clicked, this, &MusicPlayerPage::openList);
    controls->addWidget(previous);
    controls->addStretch(1);
    controls->addWidget(playButton_);
    controls->addStretch(1);
    controls->addWidget(next);
    controls->addStretch(1);
    controls->addWidget(list);
    column->addLayout(controls);
    column->addStretch(1);
}

QString MusicPlayerPage::shownTitle() const
{
    // The label may show it cut; its tip holds all of it.
    return title_->toolTip();
}

void MusicPlayerPage::updateTitle()
{
    const QString text = music_.title.value();
    title_->setToolTip(text);
    title_->setText(title_->fontMetrics().elidedText(text, Qt::ElideRight, std::max(40, title_->width())));
}

void MusicPlayerPage::updatePlaying()
{
    const bool playing = music_.isPlaying.value();
    playButton_->setIcon(AssetLoader::pixmap(playing ? QStringLiteral("music/ic_pause") : QStringLiteral("music/ic_play"),
        QSize(24, 24), devicePixelRatioF(), NasPalette::current().text));
    disc_->setTurning(playing);
    retranslate();
}

void MusicPlayerPage::retranslate()
{
    const auto& mine = nas_file_manager::t().mine();
    const std::pair<const char*, QString> tips[] = {{"musicMinimise", mine.musicMinimize()}, {"musicClose", mine.musicClose()},
        {"musicPrevious", mine.musicPrevious()}, {"musicNext", mine.musicNext()}, {"musicList", mine.playlist()}};
    for (const auto& [name, tip] : tips) {
        if (auto* button = findChild<QPushButton*>(QLatin1String(name))) {
            button->setToolTip(tip);
        }
    }
    if (playButton_ != nullptr) {
        playButton_->setToolTip(music_.isPlaying.value() ? mine.musicPause() : mine.musicPlay());
    }
}

void MusicPlayerPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void MusicPlayerPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    disc_->setWindowSize(size());
    updateTitle();
}

bool MusicPlayerPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == title_ && event->type() == QEvent::Resize) {
        updateTitle();
    }
    return QWidget::eventFilter(watched, event);
}

void MusicPlayerPage::minimise()
{
    music_.showMiniView = true;
    if (context_.router != nullptr) {
        context_.router->back();
    }
}

void MusicPlayerPage::close()
{
    auto closing = closeAndGoBack();
    Q_UNUSED(closing)
}

QCoro::Task<> MusicPlayerPage::closeAndGoBack()
{
    const PageGuard guard {this};
    Router* router = context_.router;
    auto disposing = music_.dispose();
    co_await std::move(disposing);
    if (!guard) {
        co_return;
    }
    if (router != nullptr) {
        router->back();
    }
}

void MusicPlayerPage::openList()
{
    if (context_.dialogs == nullptr) {
        return;
    }
    DialogHost* dialogs = context_.dialogs;
    MusicPlayManager* music = &music_;
    DialogOptions options;
    options.fillWindow = true;
    dialogs->show(
        MusicListPage::dialogTag,
        [dialogs, music]() -> QWidget* {
            auto* list = new MusicListPage(*music);
            const QPointer<DialogHost> host(dialogs);
            QObject::connect(list, &MusicListPage::closeRequested, list, [host] {
                if (host) {
                    host->close(MusicListPage::dialogTag);
                }
            });
            return list;
        },
        options);
}
