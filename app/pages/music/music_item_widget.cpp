/*
 * Lays out one playlist row and reports a left click with the row's number. Whether the row is
 * current is read from the music manager once, in the constructor, so a later change of the
 * current entry shows only in a newly made row. The name's colour is worked out again at each
 * change of the playing state.
 */
#include "app/pages/music/music_item_widget.h"

#include "app/pages/music/animate_music_bar.h"
#include "app/pages/music/music_play_manager.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

MusicItemWidget::MusicItemWidget(int row, MusicModel model, MusicPlayManager& music, QWidget* parent)
    : QWidget(parent)
    , row_(row)
    , model_(std::move(model))
    , music_(music)
{
    setObjectName(QStringLiteral("musicItem"));
    setCursor(Qt::PointingHandCursor);
    const std::optional<MusicModel> currentItem = music_.currentItem();
    // The index alone does not decide: without a current entry the row stays unmarked even if its
    // number equals the index.
    current_ = currentItem.has_value() && music_.index.value() == row_;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 8);
    layout->setSpacing(12);
    auto* disc = new QLabel(this);
    disc->setPixmap(AssetLoader::pixmap(QStringLiteral("music/ic_cd"), QSize(discSize, discSize), devicePixelRatioF()));
    disc->setFixedSize(discSize, discSize);
    layout->addWidget(disc);
    name_ = new QLabel(model_.name, this);
    name_->setObjectName(QStringLiteral("musicItemName"));
    // Without this, QLabel would detect markup in a name and render it as rich text.
    name_->setTextFormat(Qt::PlainText);
    name_->setWordWrap(false);
    // Left also for right-to-left names, as every row.
    name_->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    name_->setMinimumWidth(0);
    // The name's own width is ignored, so a long name is cut off instead of widening the row.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(name_, 1);
    if (current_ && music_.isPlaying.value()) {
        bars_ = new AnimateMusicBar(this);
        bars_->setFixedSize(barsBox, barsBox);
        layout->addWidget(bars_);
    }
    connect(&music_.isPlaying, &Observable::changed, this, &MusicItemWidget::updateColor);
    updateColor();
}

QColor MusicItemWidget::nameColor() const
{
    return current_ && music_.isPlaying.value() ? NasPalette::current().success : NasPalette::current().text;
}

void MusicItemWidget::updateColor()
{
    NasTextStyles::style(nameColor(), 14).applyTo(name_);
}

void MusicItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the row does not count, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT tapped(row_);
    }
    QWidget::mouseReleaseEvent(event);
}
