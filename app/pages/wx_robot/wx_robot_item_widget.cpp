/*
 * Builds and paints one chat message as a card whose form follows the message's kind. Texts,
 * files, links, locations and voices get child widgets in a layout; images, videos and emotions
 * have none and are drawn in paintEvent. For these a resize asks the loader for the picture, which
 * fills front_, and a blurred backdrop is made from it on a worker thread and kept in a cache from
 * the context. The context's services may be missing: WxRobotCardHeights measures with such bare
 * cards, swapping their texts. A click on the card, its check or its menu only emits the message's
 * id.
 */
#include "app/pages/wx_robot/wx_robot_item_widget.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/music/audio_kit_sdk.h"
#include "app/pages/wx_robot/wx_robot_audio_widget.h"
#include "app/pages/wx_robot/wx_robot_blur.h"
#include "app/pages/wx_robot/wx_robot_sdk.h"
#include "app/pages/wx_robot/wx_robot_text.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/visible_name.h"

#include <QCoro/QCoroCore>
#include <QCoro/QCoroFuture>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr qsizetype kCardTextCharacters = 400; // the card shows three lines

bool isPictureKind(const QString& kind)
{
    return kind == QLatin1String("image") || kind == QLatin1String("video") || kind == QLatin1String("emotion");
}

// The text with its links as anchors, everything else escaped.
QString linkedText(const QString& text)
{
    // Cut before the search, so that the links' offsets count in the same string that is copied
    // from below.
    const QString shown = text.left(kCardTextCharacters);
    QString html;
    qsizetype at = 0;
    // Copies the plain text before each link, then the link, and moves on behind it: a link at 4
    // with length 5 takes characters 0 to 3 as plain text and goes on at 9. This needs the links
    // in ascending order without overlaps.
    for (const WxRobotText::FoundLink& link : WxRobotText::findLinks(shown)) {
        html += shown.mid(at, link.start - at).toHtmlEscaped();
        // Both values go into one arg() call: with chained calls a percent code in the encoded
        // address, such as %20, could be taken for a placeholder.
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(link.url.toString(QUrl::FullyEncoded).toHtmlEscaped(), link.text.toHtmlEscaped());
        at = link.start + link.length;
    }
    html += shown.mid(at).toHtmlEscaped();
    // Comes after the escaping, which would otherwise turn the tags into visible text.
    return html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// How high a rich-text label of this font is with `lines` lines: a little more than the font's
// line spacing each, so a cap of lines * lineSpacing cut the last line's lower part off.
int richTextLinesHeight(const QFont& font, int lines)
{
    static QHash<QString, int> known; // the UI thread's only
    // The height depends on the font and the line count alone, so each pair is measured once and
    // later cards skip the probe label.
    const QString key = font.key() + QLatin1Char('/') + QString::number(lines);
    if (const auto found = known.constFind(key); found != known.constEnd()) {
        return *found;
    }
    QLabel probe;
    probe.setFont(font);
    probe.setTextFormat(Qt::RichText);
    // For three lines the probe holds "x<br>x<br>x", so its size hint includes what rich text adds
    // to the bare line spacing.
    probe.setText(QStringList(lines, QStringLiteral("x")).join(QStringLiteral("<br>")));
    const int height = probe.sizeHint().height();
    known.insert(key, height);
    return height;
}

// Both wantPictures() and onPictureReady() build their request here. The loader's key is compared
// between the two, so the same message and size have to give the same request.
ImageRequest requestOf(const SdkWxMsgListItem& message, const QString& uname, QSize size, qreal dpr)
{
    ImageSource source;
    source.owner = uname;
    source.path = message.data().getString("absolute_path");
    source.quality = message.msgtype() == QLatin1String("emotion") ? ImageQuality::origin : ImageQuality::normal;
    return ImageRequest {source, size, dpr};
}

// Takes its arguments by value because the coroutine outlives the caller's statement; the worker's
// lambda has its own copies too. The blur runs on the thread pool while the UI thread goes on.
QCoro::Task<QImage> blurLater(QImage source, QSize size, int radius, QColor veil)
{
    auto blurring = QtConcurrent::run([source, size, radius, veil] { return wxBlurredBackdrop(source, size, radius, veil); });
    co_return co_await std::move(blurring);
}

} // namespace

WxRobotItemWidget::WxRobotItemWidget(SdkWxMsgListItem message, int position, Context context, QWidget* parent)
    : QFrame(parent)
    , message_(std::move(message))
    , position_(position)
    , context_(std::move(context))
{
    setObjectName(QStringLiteral("wxRobotCard"));
    // The rounded background is painted (paintEvent): a style sheet per card costs as much as the
    // rest of the card.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Lets a parent layout ask heightForWidth(), without which wrapped texts would not get the
    // height they need at the card's real width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const QString kind = message_.msgtype();
    // A picture kind or an unknown kind matches no branch and gets no layout; heightForWidth() and
    // paintEvent() deal with that.
    if (kind == QLatin1String("text")) {
        buildText();
    } else if (kind == QLatin1String("file")) {
        buildFile();
    } else if (kind == QLatin1String("link")) {
        buildLink();
    } else if (kind == QLatin1String("location")) {
        buildLocation();
    } else if (kind == QLatin1String("voice")) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new WxRobotAudioWidget(message_, position_, context_.audio, this));
    }
    // Stands outside the layout, so that it takes no room from the content; resizeEvent() puts it
    // in the corner. Its click only emits, and the icon changes when setSelection() is called.
    check_ = new QPushButton(this);
    check_->setObjectName(QStringLiteral("wxCardCheck"));
    check_->setFlat(true);
    check_->setFixedSize(34, 30);
    check_->hide();
    connect(check_, &QPushButton::clicked, this, [this] { Q_EMIT checkToggled(id()); });
    if (isPictureKind(kind) && context_.images != nullptr) {
        connect(context_.images.get(), &ImageLoader::ready, this, &WxRobotItemWidget::onPictureReady);
    }
}

WxRobotItemWidget::~WxRobotItemWidget()
{
    // want() was given this card's pointer, so it is withdrawn before the card is gone.
    if (context_.images != nullptr) {
        context_.images->forget(this);
    }
}

void WxRobotItemWidget::buildText()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("wxCardText"));
    text_->setFont(NasTextStyles::font(14, 600));
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::RichText);
    // Longer texts are cut off at three lines, which also bounds the height that
    // WxRobotCardHeights measures.
    text_->setMaximumHeight(richTextLinesHeight(text_->font(), 3));
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The page opens links (only safe ones); the label never does by itself.
    text_->setOpenExternalLinks(false);
    connect(text_, &QLabel::linkActivated, this, [](const QString& link) {
        // openableUrl() gives nothing for a link it does not accept, and the click then has no
        // effect.
        if (const auto url = WxRobotText::openableUrl(link)) {
            QDesktopServices::openUrl(*url);
        }
    });
    column->addWidget(text_);
    fillTexts();
}

// One line, elided in fillTexts() and not wrapped, so the height does not depend on the width. The
// extra mark for status 2 is a widget of its own, which is why WxRobotCardHeights keeps a separate
// shape for it.
void WxRobotItemWidget::buildFile()
{
    const SdkWxMsgData content = message_.data();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    auto* icon = new QLabel(this);
    icon->setPixmap(AssetLoader::pixmap(FileTypeUtils::getFileType(content.getString("file_ext_name")), QSize(36, 36), devicePixelRatioF()));
    text_ = new QLabel(this);
    text_->setFont(NasTextStyles::font(14, 600));
    fillTexts();
    row->addWidget(icon);
    row->addWidget(text_, 1);
    if (message_.downloadStatus() == 2) {
        row->addWidget(new QLabel(QStringLiteral("…"), this));
    }
}

void WxRobotItemWidget::buildLink()
{
    const SdkWxMsgData content = message_.data();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    auto* column = new QVBoxLayout;
    text_ = new QLabel(this);
    text_->setFont(NasTextStyles::font(14, 600));
    text_->setWordWrap(true);
    text_->setMaximumHeight(text_->fontMetrics().lineSpacing() * 2);
    column->addWidget(text_);
    // about_ stays null without a description, and fillTexts() checks for that. A card built
    // without it cannot show one later.
    if (!content.getString("description").isEmpty()) {
        about_ = new QLabel(this);
        about_->setWordWrap(true);
        about_->setFont(NasTextStyles::font(12));
        QPalette muted = about_->palette();
        muted.setColor(QPalette::WindowText, NasPalette::current().mutedText);
        about_->setPalette(muted);
        about_->setMaximumHeight(about_->fontMetrics().lineSpacing() * 3);
        column->addSpacing(3);
        column->addWidget(about_);
    }
    fillTexts();
    column->addStretch(1);
    row->addLayout(column, 1);
    side_ = new QLabel(this);
    side_->setFixedSize(52, 52);
    // The unknown-file icon stays when there is no sdk, when the address is not loadable or when a
    // null picture comes back.
    side_->setPixmap(AssetLoader::pixmap(QStringLiteral("file/icon_file_unknown"), QSize(36, 36), devicePixelRatioF()));
    side_->setAlignment(Qt::AlignCenter);
    row->addWidget(side_, 0, Qt::AlignTop);
    if (context_.sdk != nullptr && WxRobotText::loadablePictureUrl(content.getString("image_url")).has_value()) {
        const QPointer<QLabel> side(side_);
        QCoro::connect(context_.sdk->webPicture(content.getString("image_url")), this, [side](const QImage& picture) {
            if (side && !picture.isNull()) {
                side->setPixmap(QPixmap::fromImage(picture.scaled(side->size() * side->devicePixelRatioF(),
                    Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
            }
        });
    }
}

// The same getAmapUrl() test as in WxRobotCardHeights::of() decides between the two heights, 180
// with a map and 38 without; the two have to agree or the list reserves the wrong room.
void WxRobotItemWidget::buildLocation()
{
    const QString map = context_.sdk != nullptr ? context_.sdk->getAmapUrl(message_.data()) : QString();
    hasMap_ = !map.isEmpty();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (hasMap_) {
        // Pushes the address strip to the bottom, which leaves 180 - 38 = 142 of the map
        // uncovered. The strip's alpha of 200 lets the map show through a little.
        column->addStretch(1);
    }
    address_ = new QLabel(this);
    address_->setFixedHeight(38);
    address_->setContentsMargins(10, 0, 10, 0);
    QColor strip = NasPalette::current().surface;
    strip.setAlpha(200);
    QPalette stripPalette = address_->palette();
    stripPalette.setColor(QPalette::Window, strip);
    address_->setPalette(stripPalette);
    address_->setAutoFillBackground(true);
    const QString text = VisibleName::of(message_.data().getString("address"));
    address_->setText(address_->fontMetrics().elidedText(text, Qt::ElideRight, 220));
    column->addWidget(address_);
    // Without a map (no key, or coordinates that are no place) the card is the address alone.
    if (hasMap_) {
        const QPointer<WxRobotItemWidget> self(this);
        // sdk is not null here, since only a sdk can have given a map address. A null picture
        // leaves the plain card background behind the address.
        QCoro::connect(context_.sdk->webPicture(map), this, [self](const QImage& picture) {
            if (self) {
                self->map_ = picture;
                self->update();
            }
        });
    }
}

// Sets the texts for the builders and for showTextsOf(), so a measured card and a shown one get
// the same strings. text_ has to exist by then for the three kinds handled here; other kinds are
// left alone.
void WxRobotItemWidget::fillTexts()
{
    const SdkWxMsgData content = message_.data();
    const QString kind = message_.msgtype();
    if (kind == QLatin1String("text")) {
        text_->setText(linkedText(content.getString("content")));
    } else if (kind == QLatin1String("file")) {
        const QString name = VisibleName::of(content.getString("file_name"));
        text_->setText(text_->fontMetrics().elidedText(name, Qt::ElideRight, 200));
        text_->setToolTip(name);
    } else if (kind == QLatin1String("link")) {
        text_->setText(VisibleName::of(content.getString("title").left(kCardTextCharacters)));
        if (about_ != nullptr) {
            about_->setText(VisibleName::of(content.getString("description").left(kCardTextCharacters)));
        }
    }
}

// Changes texts only and neither adds nor removes widgets, so the message must have the kind and
// shape this card was built with. The measuring cards are kept by shape for that reason.
void WxRobotItemWidget::showTextsOf(const SdkWxMsgListItem& message)
{
    message_ = message;
    fillTexts();
    // The card is never shown: its labels do not tell the layouts that their hints changed.
    for (QLayout* nested : findChildren<QLayout*>()) {
        // Layouts cache their size hints, so without this the height of the previous message would
        // be returned. The search is recursive and also reaches the column nested in a link card's
        // row.
        nested->invalidate();
    }
}

int WxRobotItemWidget::fixedHeight() const
{
    return fixedHeightOf(message_.msgtype(), hasMap_);
}

// Static, so that a height can be told without building a card. The 55 for a voice and the 38 for
// a bare address repeat the fixed heights set in WxRobotAudioWidget and buildLocation(), so change
// them together. -1 means the content has to be measured.
int WxRobotItemWidget::fixedHeightOf(const QString& kind, bool hasMap)
{
    if (kind == QLatin1String("image")) {
        return 140;
    }
    if (kind == QLatin1String("video")) {
        return 160;
    }
    if (kind == QLatin1String("emotion")) {
        return 185;
    }
    if (kind == QLatin1String("location")) {
        return hasMap ? 180 : 38;
    }
    if (kind == QLatin1String("voice")) {
        return 55;
    }
    return -1;
}

int WxRobotItemWidget::heightForWidth(int width) const
{
    const int fixed = fixedHeight();
    if (fixed > 0) {
        return fixed;
    }
    if (layout() == nullptr) {
        return 48; // an empty card
    }
    // Only layouts with wrapped labels depend on the width; a file card falls back to its size
    // hint. Neither gets below 48.
    return std::max(48, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->sizeHint().height());
}

void WxRobotItemWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    check_->move(width() - check_->width(), 0);
    check_->raise();
    // The request carries the card's size, so loading starts with the first resize and is repeated
    // for each new size.
    if (isPictureKind(message_.msgtype())) {
        wantPictures();
    }
}

void WxRobotItemWidget::wantPictures()
{
    if (context_.images == nullptr || width() <= 0) {
        return;
    }
    const ImageRequest request = requestOf(message_, context_.uname, size(), devicePixelRatioF());
    // A cached picture is taken at once, without waiting for ready().
    if (const std::optional<QPixmap> found = context_.images->cached(request)) {
        front_ = *found;
        makeBackdrop(front_);
        update();
        return;
    }
    // A picture that failed before is not asked for again, and no answer comes: show the mark now.
    if (context_.images->hasFailed(request)) {
        pictureFailed_ = true;
        update();
        return;
    }
    context_.images->want(this, {request});
}

void WxRobotItemWidget::onPictureReady(const QString& key)
{
    if (context_.images == nullptr) {
        return;
    }
    const ImageRequest request = requestOf(message_, context_.uname, size(), devicePixelRatioF());
    // ready() reaches every picture card on this loader, so other keys are skipped. The request is
    // built from the present size, so an answer for an earlier size is dropped as well.
    if (key != context_.images->keyOf(request)) {
        return;
    }
    if (const std::optional<QPixmap> found = context_.images->cached(request)) {
        front_ = *found;
        makeBackdrop(front_);
    } else {
        // No picture in the cache counts as a failure only if the loader says so; otherwise the
        // card stays as it is.
        pictureFailed_ = context_.images->hasFailed(request);
    }
    update();
}

void WxRobotItemWidget::makeBackdrop(const QPixmap& picture)
{
    // Emotions are drawn without a backdrop, and a card without the cache makes none.
    if (message_.msgtype() == QLatin1String("emotion") || picture.isNull() || context_.backdrops == nullptr) {
        return;
    }
    // Contains the size because the blur is made for exactly one, as in "path@300x140". Another
    // card with the same file and size takes the finished image.
    const QString key = message_.data().getString("absolute_path") + QLatin1Char('@') + QString::number(width()) + QLatin1Char('x')
                        + QString::number(height());
    if (const auto found = context_.backdrops->constFind(key); found != context_.backdrops->constEnd()) {
        backdrop_ = *found;
        return;
    }
    const bool video = message_.msgtype() == QLatin1String("video");
    QColor veil = NasPalette::current().surfaceMuted;
    veil.setAlphaF(video ? 0.5F : 0.3F);
    // Converted here because a QPixmap belongs to the UI thread, while a QImage may be handed to
    // the worker.
    const QImage source = picture.toImage();
    const QSize size = this->size();
    // wxBlurredBackdrop() halves these, so videos are blurred with a box radius of 5 and images
    // with 3.
    const int radius = video ? 10 : 7;
    const QPointer<WxRobotItemWidget> self(this);
    const std::shared_ptr<QHash<QString, QImage>> cache = context_.backdrops;
    QCoro::connect(blurLater(source, size, radius, veil), this, [self, cache, key](const QImage& blurred) {
            cache->insert(key, blurred);
            if (self) {
                self->backdrop_ = blurred;
                self->update();
            }
        });
}

void WxRobotItemWidget::paintEvent(QPaintEvent* event)
{
    {
        // This painter lives in its own block so that it has ended before the base class and the
        // second painter below draw on the same widget.
        QPainter background(this);
        background.setRenderHint(QPainter::Antialiasing);
        background.setPen(Qt::NoPen);
        background.setBrush(NasPalette::current().surfaceMuted);
        background.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    QFrame::paintEvent(event);
    const QString kind = message_.msgtype();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The address strip is a child widget and is painted after this, so it lies over the map.
    if (kind == QLatin1String("location") && !map_.isNull()) {
        painter.drawImage(rect(), map_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        return;
    }
    if (!isPictureKind(kind)) {
        return;
    }
    if (!backdrop_.isNull()) {
        painter.drawImage(rect(), backdrop_);
    }
    // An image leaves 46 at each side for the backdrop: on a card 300 wide it gets 208.
    const QRect inner = kind == QLatin1String("image") ? rect().adjusted(46, 0, -46, 0) : rect();
    if (!front_.isNull()) {
        // Only the picture's proportions matter here. A 640x480 video frame on a 300x160 card
        // becomes 213x160 with backdrop beside it, while a 400x300 image in 208x140 becomes
        // 208x156 and overflows. The fit is worked out in device pixels and then divided back.
        const QSize fitted = front_.size().scaled(inner.size() * devicePixelRatioF(),
            kind == QLatin1String("video") ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding) / devicePixelRatioF();
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(inner.center());
        // Cuts off what an expanded picture has beyond its area; for the image above that is 16 of
        // the 156 rows.
        painter.setClipRect(inner);
        painter.drawPixmap(target, front_);
        // Only a known failure draws the icon; a picture still on its way shows the bare
        // background.
        painter.setClipping(false);
    } else if (pictureFailed_) {
        const QPixmap placeholder = AssetLoader::pixmap(QStringLiteral("file/icon_file_unknown"), QSize(36, 36), devicePixelRatioF());
        painter.drawPixmap(QRect(rect().center() - QPoint(18, 18), QSize(36, 36)), placeholder);
    }
    // Drawn last, so the play sign and the duration lie over the frame, and they appear even
    // before it has loaded.
    if (kind == QLatin1String("video")) {
        const QPixmap play = AssetLoader::pixmap(QStringLiteral("robot/icon_wx_player"), QSize(43, 43), devicePixelRatioF(),
            NasPalette::current().onAccent);
        painter.drawPixmap(QRect(rect().center() - QPoint(21, 21), QSize(43, 43)), play);
        const QString duration = WxRobotText::totalDuration(message_.data().getInt("duration"));
        painter.setFont(NasTextStyles::font(10));
        // The text plus 12 at each side, at least 60 and at most the card less 8 at each side: a
        // text 30 wide gives 60, one 50 wide gives 74.
        const int badgeWidth = std::min(width() - 16, std::max(60, painter.fontMetrics().horizontalAdvance(duration) + 24));
        // 20 high and 8 above the lower edge, so on a video card 160 high it runs from 132 to 152.
        const QRect badge(width() - badgeWidth - 8, height() - 28, badgeWidth, 20);
        QColor dark = NasPalette::current().heading;
        dark.setAlphaF(0.55F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dark);
        painter.drawRoundedRect(badge, 10, 10);
        painter.setPen(NasPalette::current().onAccent);
        painter.drawText(badge, Qt::AlignCenter, duration);
    }
}

void WxRobotItemWidget::setSelection(bool selecting, bool selected)
{
    check_->setVisible(selecting);
    // Chosen: a check in the accent colour; not chosen: an empty ring.
    const std::optional<QColor> tint = selected ? std::optional<QColor>(NasPalette::current().accent) : std::nullopt;
    check_->setIcon(QIcon(AssetLoader::pixmap(
        selected ? QStringLiteral("file/icon_file_check_select") : QStringLiteral("file/icon_file_check_normal"), QSize(24, 24),
        devicePixelRatioF(), tint)));
    // Keeps the check above the card's labels, where it can be seen and clicked.
    check_->raise();
}

void WxRobotItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the card and released outside opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The base handler still runs after this signal, so a slot must not delete the card
        // directly; deleteLater() is fine.
        Q_EMIT opened(id());
    }
    QFrame::mouseReleaseEvent(event);
}

void WxRobotItemWidget::contextMenuEvent(QContextMenuEvent* event)
{
    Q_EMIT menuRequested(id(), event->globalPos());
    // Keeps the event from going on to the parent widgets, which might open a menu of their own.
    event->accept();
}
