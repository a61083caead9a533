/*
 * Draws a folder browser whose data lives entirely in the state object it owns. Clicks go to the
 * state, which changes its path and files; either change calls rebuild, which throws the rows away
 * and makes them anew from the current values. A click on a file starts a load that may outlast
 * this widget, and its outcome leaves through the two signals.
 */
#include "app/pages/video_player/widget/spu_select.h"

#include "app/pages/video_player/widget/player_ui.h"
#include "app/pages/video_player/widget/spu_select_state.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_video_player/i18n/strings.g.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

SpuSelect::SpuSelect(std::unique_ptr<SpuSelectState> state, QWidget* parent)
    : QWidget(parent)
    , state_(std::move(state))
{
    const NasPalette& palette = NasPalette::current();
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("spuPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and round corners on the panel itself; a bare rule
    // would reach its children too.
    panel_->setStyleSheet(QStringLiteral("#spuPanel { background: %1; border-radius: 20px; }").arg(cssColor(palette.playerPanel)));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);
    header_ = new QWidget(panel_);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(30, 15, 30, 15);
    back_ = PlayerUi::iconButton(QStringLiteral("arrow_left"), 20, header_, 28);
    headerRow->addWidget(back_);
    headerRow->addSpacing(10);
    path_ = PlayerUi::text(header_, 13);
    // With the Ignored policy a long path cannot widen the panel: the label takes the width the
    // row has left, and rebuild shortens the text to it.
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headerRow->addWidget(path_, 1);
    column->addWidget(header_);
    auto* scroll = new QScrollArea(panel_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* body = new QWidget;
    rows_ = new QVBoxLayout(body);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    connect(back_, &QToolButton::clicked, this, [this] { state_->back(); });
    connect(&state_->files, &Observable::changed, this, &SpuSelect::rebuild);
    connect(&state_->path, &Observable::changed, this, &SpuSelect::rebuild);
    // The signals are connected before load starts, so the listing's arrival reaches rebuild. This
    // first call draws the header and an empty list until then.
    rebuild();
    state_->load();
}

// Defined here, where SpuSelectState is a complete type, because the unique_ptr needs that to
// delete it.
SpuSelect::~SpuSelect() = default;

void SpuSelect::rebuild()
{
    const NasPalette& palette = NasPalette::current();
    const QString path = state_->path.value();
    header_->setVisible(path != QLatin1String("/"));
    // Elides to the label's width at the time of the rebuild; the floor of 80 leaves some of the
    // path readable when the label is still narrow.
    path_->setText(path_->fontMetrics().elidedText(path, Qt::ElideMiddle, std::max(80, path_->width())));
    // takeAt hands over the layout item but does not delete its widget, so both are deleted. The
    // closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rowButtons_.clear();
    for (const SdkFileItem& entry : state_->files.value()) {
        auto* button = new QPushButton(entry.fileName());
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(NasTextStyles::font(13));
        button->setIconSize(QSize(36, 36));
        // The extension is lowered to match the asset names: "SRT" gives "filelogo/icon_srt".
        const QString icon = entry.isFile() ? QStringLiteral("filelogo/icon_") + entry.fileExtName().toLower()
                                            : QStringLiteral("file/icon_file_normal");
        button->setIcon(QIcon(AssetLoader::pixmap(icon, QSize(36, 36), devicePixelRatioF(), palette.onPlayer)));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 10px 20px;"
                                             " text-align: left; }")
                                  .arg(cssColor(palette.onPlayer)));
        button->setToolTip(entry.fileName());
        // The entry is captured by value, because the state's list may have been replaced by the
        // time of the click.
        connect(button, &QPushButton::clicked, this, [this, entry] {
            if (!entry.isFile()) {
                state_->enter(entry.fileName());
                return;
            }
            // The lambda captures nothing and takes its data as parameters, since a coroutine
            // copies parameters into its own frame, while captures would vanish with this
            // temporary lambda at the first suspension.
            [](QPointer<SpuSelect> self, SdkFileItem file) -> QCoro::Task<> {
                auto loading = self->state_->loadFile(file);
                const bool loaded = co_await std::move(loading);
                // The chooser may have been destroyed during the load; the QPointer is then null
                // and nobody is left to tell.
                if (self == nullptr) {
                    co_return;
                }
                Q_EMIT self->toastRequested(loaded ? nas_file_manager::t().common().loadedSuccess()
                                                   : nas_video_player::t().player().subtitleNotLoaded());
                // After a failure the chooser stays open, so that another file can be picked.
                if (loaded) {
                    Q_EMIT self->closeRequested();
                }
            }(QPointer<SpuSelect>(this), entry);
        });
        rows_->addWidget(button);
        rowButtons_.append(button);
    }
    rows_->addStretch(1);
}

QStringList SpuSelect::rowTexts() const
{
    QStringList texts;
    for (const QPushButton* button : rowButtons_) {
        texts.append(button->text());
    }
    return texts;
}

QPushButton* SpuSelect::row(int index) const
{
    return index >= 0 && index < rowButtons_.size() ? rowButtons_[index] : nullptr;
}

bool SpuSelect::isBackRowShown() const
{
    // isHidden looks at the header's own flag, so the answer holds even while the window is not
    // shown, when isVisible would be false.
    return !header_->isHidden();
}

void SpuSelect::resizeEvent(QResizeEvent* event)
{
    // Three fifths of the width, centred, with 20 free above and below: 1000 x 600 gives a panel
    // at (200, 20) of 600 x 560. Heights under 40 give 0, not a negative size.
    const int panelWidth = width() * 3 / 5;
    panel_->setGeometry((width() - panelWidth) / 2, 20, panelWidth, std::max(0, height() - 40));
    QWidget::resizeEvent(event);
}

void SpuSelect::mousePressEvent(QMouseEvent* event)
{
    // Presses that the panel's children leave unhandled also arrive here, in this widget's
    // coordinates, so the test keeps a press on the panel's empty parts from closing it.
    if (!panel_->geometry().contains(event->position().toPoint())) {
        Q_EMIT closeRequested();
    }
}
