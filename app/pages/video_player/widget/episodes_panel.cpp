/*
 * Shows a list of videos as rows of buttons on a bottom sheet, and swaps each row's icon for a
 * rounded thumbnail once the image loader has it. A change of the list's items runs rebuild(),
 * which throws the rows away and makes them anew; the loader's ready signal runs
 * refreshPictures(), which works only on rows still without a picture. Buttons, entries, picture
 * flags and placeholder names lie in parallel lists under one row index, so they must be cleared
 * and appended together. The panel never closes itself: it emits closeRequested() and leaves the
 * rest to its owner.
 */
#include "app/pages/video_player/widget/episodes_panel.h"

#include "app/pages/video_player/player_kit_state.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/widget/player_ui.h"
#include "app/image_loader/image_loader.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/struct/sdk_media_records.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// Leaves `images` null and `typeIcons` false, so these rows keep the plain video icon. The
// callbacks hold `state` by reference: it must outlive the panel.
EpisodesPanel::EpisodesPanel(PlayerSdk& list, PlayerKitState& state, const QImage& frame, QWidget* parent)
    : EpisodesPanel(list,
          Actions {[&state](const PlayerEntry& entry, int row) { state.playEpisode(entry, row); },
              [&state] { state.canHideControls = true; }},
          frame, parent)
{
}

// `play` and `allowHiding` are called without a check, so both must be set; only `images` may be
// null. `list` is kept by reference and read again at each rebuild.
EpisodesPanel::EpisodesPanel(PlayerSdk& list, Actions actions, const QImage& frame, QWidget* parent)
    : QWidget(parent)
    , list_(list)
    , actions_(std::move(actions))
    , frame_(frame)
{
    sheet_ = new QWidget(this);
    auto* column = new QVBoxLayout(sheet_);
    column->setContentsMargins(20, 14, 20, 10);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    title_ = PlayerUi::text(sheet_, 16);
    header->addWidget(title_, 1);
    auto* close = PlayerUi::iconButton(QStringLiteral("play/icon_video_close"), 20, sheet_, 36);
    close->setObjectName(QStringLiteral("episodesBack"));
    close->setToolTip(nas_file_manager::t().login().back());
    connect(close, &QToolButton::clicked, this, [this] {
        actions_.allowHiding();
        Q_EMIT closeRequested();
    });
    header->addWidget(close);
    column->addLayout(header);
    auto* scroll = new QScrollArea(sheet_);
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
    connect(&list_.items, &Observable::changed, this, &EpisodesPanel::rebuild);
    if (actions_.images != nullptr) {
        connect(actions_.images.get(), &ImageLoader::ready, this, &EpisodesPanel::refreshPictures);
    }
    title_->setText(nas_file_manager::t().mine().playlist());
    // The signal reports later changes only, so the first rows are built here.
    rebuild();
}

// The blur comes from losing detail: 1400x700 shrinks to 100x50 and is stretched back. Below 14
// pixels the division gives 0, which max() lifts to 1 so that the small image is never empty. The
// null image returned for a missing frame makes paintEvent() skip the backdrop.
QImage EpisodesPanel::blurred(const QImage& frame, QSize size)
{
    if (frame.isNull() || size.isEmpty()) {
        return {};
    }
    const QImage small = frame.scaled(std::max(1, size.width() / 14), std::max(1, size.height() / 14), Qt::IgnoreAspectRatio,
        Qt::SmoothTransformation);
    return small.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Layout, painting and the click test share this rectangle. A panel 600 high puts the sheet at y
// 250; one 200 high is covered whole.
QRect EpisodesPanel::sheetRect() const
{
    const int h = std::min(sheetHeight, height());
    return {0, height() - h, width(), h};
}

void EpisodesPanel::rebuild()
{
    const NasPalette& palette = NasPalette::current();
    // takeAt() hands over the item, so both it and its widget are deleted here. The closing
    // stretch comes out the same way; its widget() is null, which delete accepts.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rowButtons_.clear();
    rowEntries_.clear();
    rowPictures_.clear();
    rowPlaceholders_.clear();
    // Stays -1 when the current entry is not among the videos.
    currentRow_ = -1;
    const QList<PlayerEntry> videos = list_.videoItems();
    const PlayerEntry current = list_.currentItem();
    for (int index = 0; index < videos.size(); ++index) {
        const PlayerEntry entry = videos[index];
        const bool playing = entry == current;
        QString title = PlayerSdk::itemTitle(entry);
        // U+200B is the zero-width space: unseen on the button, it would still make rowTexts()
        // differ from the name as read.
        title.remove(QChar(0x200B));
        // A button reads "&" as its shortcut mark: the name is shown as it is.
        auto* button = new QPushButton(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(NasTextStyles::font(14));
        button->setIconSize(QSize(pictureSize, pictureSize));
        button->setMinimumHeight(60);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px;"
                                             " padding: 10px 14px; text-align: left; }")
                                  .arg(cssColor(palette.onPlayer), playing ? cssColor(palette.playerCurrentRow) : QStringLiteral("transparent")));
        // The entry and index are captured by value, as the loop's locals are gone by the time of
        // a click. actions_ is used after closeRequested(), so the owner must not destroy the
        // panel inside that signal; deleteLater() is fine.
        connect(button, &QPushButton::clicked, this, [this, entry, index] {
            Q_EMIT switching();
            Q_EMIT closeRequested();
            actions_.play(entry, index);
            actions_.allowHiding();
        });
        if (playing) {
            currentRow_ = index;
        }
        rows_->addWidget(button);
        rowButtons_.append(button);
        rowEntries_.append(entry);
        rowPictures_.append(false);
        rowPlaceholders_.append(QString());
        // Has to follow the four appends, because setPlaceholder() reads and writes those lists at
        // this index.
        setPlaceholder(index, false);
    }
    rows_->addStretch(1);
    refreshPictures();
}

// A playable entry names its own owner, while a film takes `filmOwner` from the actions. Without a
// valid source the result is nullopt: refreshPictures() skips such a row, and placeholderName()
// treats it as having no picture.
std::optional<ImageRequest> EpisodesPanel::pictureOf(const PlayerEntry& entry) const
{
    ImageSource source;
    if (const PlayableItem* item = PlayerEntries::playable(entry)) {
        source.owner = item->uname();
        source.path = item->absolutePath();
    } else if (const SdkFilmsDetailList* film = PlayerEntries::film(entry)) {
        source.owner = actions_.filmOwner;
        source.path = film->absolutePath();
    }
    if (!source.isValid()) {
        return std::nullopt;
    }
    return ImageRequest {source, QSize(pictureSize, pictureSize), devicePixelRatioF()};
}

// `failed` matters only with `typeIcons` on. The extension is lower-cased first, so "MKV" and
// "mkv" get the same icon.
QString EpisodesPanel::placeholderName(const PlayerEntry& entry, bool failed) const
{
    const QString video = QStringLiteral("filelogo/icon_default_video");
    if (!actions_.typeIcons) {
        return video;
    }
    const QString unknown = QStringLiteral("file/icon_file_unknown");
    const std::optional<ImageRequest> request = pictureOf(entry);
    if (failed || !request.has_value()) {
        return unknown;
    }
    return FileTypeUtils::getFileType(FileTypeUtils::getExt(request->source.path).toLower());
}

void EpisodesPanel::setPlaceholder(int index, bool failed)
{
    const QString name = placeholderName(rowEntries_[index], failed);
    // A failed row is visited again at each refresh; the unchanged name spares it another drawing.
    if (name == rowPlaceholders_[index]) {
        return;
    }
    rowPlaceholders_[index] = name;
    // The icon, 36, in the middle of the picture's square.
    const qreal dpr = devicePixelRatioF();
    // Measured in device pixels: at a ratio of 2 the square is 120 wide and the icon starts at 24.
    // The 12 is the margin (60 - 36) / 2. The ratio is set only after the painter's block has
    // ended, so it does not scale these offsets again.
    QPixmap icon(QSize(pictureSize, pictureSize) * dpr);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.drawPixmap(QPointF(12 * dpr, 12 * dpr), AssetLoader::pixmap(name, QSize(36, 36), dpr));
    }
    icon.setDevicePixelRatio(dpr);
    rowButtons_[index]->setIcon(QIcon(icon));
}

QString EpisodesPanel::placeholderOf(int index) const
{
    return index >= 0 && index < rowPlaceholders_.size() ? rowPlaceholders_[index] : QString();
}

// Each row without a picture goes one of three ways: a cached picture is drawn and the row is
// done, a failed one gets its placeholder, and the others are gathered into one request.
void EpisodesPanel::refreshPictures()
{
    if (actions_.images == nullptr) {
        return;
    }
    std::vector<ImageRequest> wanted;
    for (int index = 0; index < rowButtons_.size(); ++index) {
        if (rowPictures_[index]) {
            continue;
        }
        const std::optional<ImageRequest> request = pictureOf(rowEntries_[index]);
        if (!request.has_value()) {
            continue;
        }
        if (const std::optional<QPixmap> picture = actions_.images->cached(*request)) {
            // Cover the square, corners of 8.
            const QSize device = request->pixelSize();
            QPixmap rounded(device);
            rounded.fill(Qt::transparent);
            QPainter painter(&rounded);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(device)), 8 * request->dpr, 8 * request->dpr);
            painter.setClipPath(clip);
            // Expanding fills the square and lets the longer side stick out: 320x180 for a square
            // of 120 becomes 213x120, drawn at x -46, and the clip cuts both sides.
            const QPixmap covered = picture->scaled(device, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            painter.drawPixmap((device.width() - covered.width()) / 2, (device.height() - covered.height()) / 2, covered);
            painter.end();
            rounded.setDevicePixelRatio(request->dpr);
            rowButtons_[index]->setIcon(QIcon(rounded));
            rowPictures_[index] = true;
        } else if (actions_.images->hasFailed(*request)) {
            setPlaceholder(index, true);
        } else {
            wanted.push_back(*request);
        }
    }
    // Passes the whole set still outstanding, not just new rows, and is called even when that set
    // is empty.
    actions_.images->want(this, wanted);
}

bool EpisodesPanel::showsPicture(int index) const
{
    return index >= 0 && index < rowPictures_.size() && rowPictures_[index];
}

// Undoes the doubling made in rebuild(): "A && B" on the button reads "A & B" here.
QStringList EpisodesPanel::rowTexts() const
{
    QStringList texts;
    for (const QPushButton* button : rowButtons_) {
        texts.append(QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
    return texts;
}

// The pointer holds only until the next rebuild(), which deletes the buttons.
QPushButton* EpisodesPanel::row(int index) const
{
    return index >= 0 && index < rowButtons_.size() ? rowButtons_[index] : nullptr;
}

// The backdrop is as large as the whole panel, so the sheet's rectangle serves as both target and
// source. The shade, at about half opacity (0x80 of 255), is laid on even without a backdrop.
void EpisodesPanel::paintEvent(QPaintEvent* /*event*/)
{
    const QRect sheet = sheetRect();
    QPainter painter(this);
    if (!backdrop_.isNull()) {
        painter.drawImage(sheet.topLeft(), backdrop_, QRect(sheet.topLeft(), sheet.size()));
    }
    QColor shade = NasPalette::current().playerPanel;
    shade.setAlpha(0x80);
    painter.fillRect(sheet, shade);
}

// The panel has no layout of its own, so the sheet is placed by hand. The backdrop must be remade
// at the new size, or paintEvent() would copy the wrong part.
void EpisodesPanel::resizeEvent(QResizeEvent* event)
{
    sheet_->setGeometry(sheetRect());
    backdrop_ = blurred(frame_, size());
    QWidget::resizeEvent(event);
}

// Qt passes a press on a bare part of the sheet up to this widget; the rectangle test keeps it
// from closing the panel.
void EpisodesPanel::mousePressEvent(QMouseEvent* event)
{
    if (!sheetRect().contains(event->position().toPoint())) {
        actions_.allowHiding();
        Q_EMIT closeRequested();
    }
}

// Texts set once in the constructor are set again here. The close button is found by its object
// name, so both places must use the same one.
void EpisodesPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        title_->setText(nas_file_manager::t().mine().playlist());
        if (auto* back = findChild<QToolButton*>(QStringLiteral("episodesBack"))) {
            back->setToolTip(nas_file_manager::t().login().back());
        }
    }
    QWidget::changeEvent(event);
}
