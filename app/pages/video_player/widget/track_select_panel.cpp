/*
 * Lists the tracks of one kind, audio or subtitle, from the shared player state and marks the
 * current one. The kind, fixed at construction, decides which lists are watched, which texts are
 * shown and which setter a click calls. A change in the track list or the current track rebuilds
 * every row, and so does a change of language. The panel keeps no selection of its own beyond the
 * flags computed in the last rebuild.
 */
#include "app/pages/video_player/widget/track_select_panel.h"

#include "app/pages/video_player/player_kit_state.h"
#include "app/pages/video_player/widget/player_ui.h"

#include "nas_core/shell/language_util.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The list carries entries that are not real tracks, told apart by id and title together. A track
// titled "auto" with id 3 is still an ordinary track.
bool isAuto(const MpvTrack& track)
{
    return track.id == 0 && track.title == QLatin1String("auto");
}

bool isNone(const MpvTrack& track)
{
    return track.id == -1 && track.title == QLatin1String("no");
}

// Shared by the load entry and the track rows, so that they differ in colour alone.
QString rowStyle(const QColor& colour)
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 10px 20px; }")
        .arg(cssColor(colour));
}

} // namespace

TrackSelectPanel::TrackSelectPanel(Kind kind, PlayerKitState& state, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
    , state_(state)
{
    const NasPalette& palette = NasPalette::current();
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("trackPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(QStringLiteral("#trackPanel { background: %1; }").arg(cssColor(palette.playerPanel)));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 30, 5);
    title_ = PlayerUi::text(panel_, 16);
    header->addWidget(title_, 1);
    close_ = PlayerUi::iconButton(QStringLiteral("play/icon_video_close"), 22, panel_, 42);
    header->addWidget(close_);
    column->addLayout(header);
    auto* line = new QWidget(panel_);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(palette.playerLine)));
    column->addWidget(line);

    scroll_ = new QScrollArea(panel_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* body = new QWidget;
    rows_ = new QVBoxLayout(body);
    rows_->setContentsMargins(0, 20, 0, 20);
    rows_->setSpacing(0);
    scroll_->setWidget(body);
    column->addWidget(scroll_, 1);

    connect(close_, &QToolButton::clicked, this, &TrackSelectPanel::closeRequested);
    // Just the pair of values for this kind is watched, so a change of audio track does not
    // rebuild a subtitle panel.
    if (kind_ == Kind::audio) {
        connect(&state_.audioTracks, &Observable::changed, this, &TrackSelectPanel::rebuild);
        connect(&state_.currentAudioTrack, &Observable::changed, this, &TrackSelectPanel::rebuild);
    } else {
        connect(&state_.subtitleTracks, &Observable::changed, this, &TrackSelectPanel::rebuild);
        connect(&state_.currentSubtitleTrack, &Observable::changed, this, &TrackSelectPanel::rebuild);
    }
    // Also makes the first set of rows, since retranslate ends in rebuild.
    retranslate();
}

const QList<MpvTrack>& TrackSelectPanel::tracks() const
{
    return kind_ == Kind::audio ? state_.audioTracks.value() : state_.subtitleTracks.value();
}

QString TrackSelectPanel::rowText(Kind kind, const MpvTrack& track)
{
    const auto& common = nas_file_manager::t().common();
    // The two special entries are tested before the language, so they keep their own text whatever
    // their lang holds. For example, id -1 with title "no" reads as disabled audio or disabled
    // subtitles, depending on the kind.
    if (isAuto(track)) {
        return common.autoSelect();
    }
    if (isNone(track)) {
        return kind == Kind::audio ? common.disableAudio() : common.disableSubtitles();
    }
    if (track.lang.isEmpty()) {
        return common.unknown();
    }
    return LanguageUtil::convertLanguageCodeToChinese(track.lang);
}

bool TrackSelectPanel::isChosen(Kind kind, const MpvTrack& row, const std::optional<MpvTrack>& current)
{
    // No current track means that the choice is left to the player, which the auto row stands for.
    if (!current.has_value()) {
        return isAuto(row);
    }
    // Once there is a current track, the special rows are ruled out before the ids are compared.
    if (isAuto(row) || isNone(row)) {
        return false;
    }
    if (row.id == current->id) {
        return true;
    }
    // Titled subtitle tracks of the same language light up together. SpuSelectState passes the
    // file's name as the language, so loading one file twice gives, say, ids 3 and 5 with equal
    // lang, and both rows are marked. If either title is empty, the id alone decides.
    return kind == Kind::subtitle && !row.title.isEmpty() && !current->title.isEmpty() && row.lang == current->lang;
}

void TrackSelectPanel::rebuild()
{
    const NasPalette& palette = NasPalette::current();
    // Removes the load entry along with the track rows, which is why loadFiles_ is reset below; it
    // would otherwise point to a deleted button. The layout does not delete widgets on takeAt, so
    // that is done here.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rowButtons_.clear();
    chosen_.clear();
    loadFiles_ = nullptr;
    if (kind_ == Kind::subtitle) {
        loadFiles_ = new QPushButton(nas_file_manager::t().mine().loadingSubtitles());
        loadFiles_->setFocusPolicy(Qt::NoFocus);
        loadFiles_->setCursor(Qt::PointingHandCursor);
        loadFiles_->setFont(NasTextStyles::font(13));
        loadFiles_->setStyleSheet(rowStyle(palette.onPlayer));
        connect(loadFiles_, &QPushButton::clicked, this, [this] {
            Q_EMIT closeRequested();
            Q_EMIT subtitleFilesRequested();
        });
        rows_->addWidget(loadFiles_);
    }
    // Copied once before the loop, so that every row is compared with the same value.
    const std::optional<MpvTrack> current
        = kind_ == Kind::audio ? state_.currentAudioTrack.value() : state_.currentSubtitleTrack.value();
    for (const MpvTrack& track : tracks()) {
        const bool chosen = isChosen(kind_, track, current);
        auto* button = new QPushButton(rowText(kind_, track));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(50);
        button->setFont(NasTextStyles::font(14));
        button->setStyleSheet(rowStyle(chosen ? palette.playerChosen : palette.onPlayer));
        button->setToolTip(track.title);
        // The track is captured by value, because the loop variable refers into the state's list,
        // which may have changed by the time of the click.
        connect(button, &QPushButton::clicked, this, [this, track] {
            if (kind_ == Kind::audio) {
                state_.setAudioTrack(track);
            } else {
                state_.setSubtitleTrack(track);
            }
            Q_EMIT closeRequested();
        });
        rows_->addWidget(button);
        // Both lists grow together, so one index names the same row in each. The load entry is in
        // neither: row 0 is the first track for both kinds.
        rowButtons_.append(button);
        chosen_.append(chosen);
    }
    // Takes the spare height, so that a short list stays at the top.
    rows_->addStretch(1);
}

QStringList TrackSelectPanel::rowTexts() const
{
    QStringList texts;
    for (const QPushButton* button : rowButtons_) {
        texts.append(button->text());
    }
    return texts;
}

QList<bool> TrackSelectPanel::chosenRows() const
{
    return chosen_;
}

QPushButton* TrackSelectPanel::row(int index) const
{
    // An index outside the list gives null, so callers must check the result.
    return index >= 0 && index < rowButtons_.size() ? rowButtons_[index] : nullptr;
}

void TrackSelectPanel::retranslate()
{
    const auto& mine = nas_file_manager::t().mine();
    title_->setText(kind_ == Kind::audio ? mine.selectAudiosTrack() : mine.selectSubtitles());
    // The rows hold translated texts as well, so changing the title alone would leave them in the
    // old language.
    rebuild();
}

void TrackSelectPanel::resizeEvent(QResizeEvent* event)
{
    // Integer division rounds down: a width of 1283 gives a panel of 513 at x 770. Since x is
    // derived from the rounded width, the panel still ends at the right edge.
    const int panelWidth = width() * 4 / 10;
    panel_->setGeometry(width() - panelWidth, 0, panelWidth, height());
    QWidget::resizeEvent(event);
}

void TrackSelectPanel::mousePressEvent(QMouseEvent* event)
{
    // Presses on the panel's empty parts reach this handler too when no child takes them; only
    // those beside the panel close it.
    if (!panel_->geometry().contains(event->position().toPoint())) {
        Q_EMIT closeRequested();
    }
}

void TrackSelectPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
