/*
 * Shows the viewing history as a scrolling list with tick boxes, opens a pressed picture or video
 * in the preview, and clears ticked or all entries. The RecentSdk holds the entries and ticks, and
 * a paged model feeds them to the list view. Requests run as coroutines through start; changes to
 * the rows or the loaded flag come back through followList, which picks the list or the empty
 * state and then has refreshWanted request the pictures near the visible area. Presses are matched
 * against the same RecentRowGeometry that picks those pictures.
 */
#include "app/pages/recent/recent_page.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/file/file_item_paint.h"
#include "app/pages/file_lists/fill_button.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/file_lists/list_rows_view.h"
#include "app/pages/recent/recent_row_delegate.h"
#include "app/pages/video_player/player_events.h"
#include "app/util/app_texts.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/kit_event_bus.h"
#include "nas_core/widgets/min_size.h"

#include <QCoro/QCoroCore>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// A picture of a history entry as a listing entry, for the preview.
SdkFileItem pictureEntry(const SdkRecentHistoryPicture& picture)
{
    return SdkFileItem(nlohmann::ordered_json {{"absolute_path", picture.absolutePath().toStdString()},
        {"uname", picture.uname().toStdString()}, {"file_type", "PIC"}, {"is_file", true}, {"has_livp", picture.livp()},
        {"file_name", picture.fileName().toStdString()}});
}
} // namespace

RecentPage::RecentPage(const RouteContext& context, QWidget* parent, Services services)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , files_(ListFileManager::create(context, this))
    , images_(ImageLoader::current())
{
    setObjectName(QStringLiteral("recentPage"));
    // The model and the delegate below both refer to the controller, so it has to exist before
    // them.
    sdk_ = controllersOf(context_).put(std::make_shared<RecentSdk>(services_.sdk));
    rows_ = std::make_unique<PagedListModel<SdkRecentHistoryItem>>(sdk_->list());

    headerActions_ = new QWidget(this);
    auto* actionRow = new QHBoxLayout(headerActions_);
    actionRow->setContentsMargins(16, 0, 0, 0);
    actionRow->setSpacing(10);
    clear_ = new FillButton({}, {}, headerActions_);
    clearAll_ = new FillButton({}, {}, headerActions_);
    actionRow->addWidget(clear_);
    actionRow->addWidget(clearAll_);
    actionRow->addStretch(1);
    headerActions_->hide();
    connect(clear_, &QPushButton::clicked, this, [this] { start(sdk_->clearTicked()); });
    connect(clearAll_, &QPushButton::clicked, this, [this] { start(sdk_->clearAll()); });

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    body_ = new QStackedWidget(content);
    list_ = new ListRowsView(body_);
    list_->setModel(rows_.get());
    delegate_ = new RecentRowDelegate(*sdk_, images_.get(), list_);
    list_->setItemDelegate(delegate_);
    emptyState_ = new ListEmptyState(QStringLiteral("recent/photo_no_num"), body_);
    body_->addWidget(list_);
    body_->addWidget(emptyState_);
    column->addWidget(body_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, minWidth, std::nullopt, this));

    connect(list_, &ListRowsView::rowPressed, this,
        [this](int row, QPoint inRow, Qt::MouseButton button, QPoint) { pressRow(row, inRow, button); });
    connect(list_, &ListRowsView::nearEnd, this, [this] {
        if (sdk_->list().isLoaded.value()) {
            start(sdk_->list().loadMore());
        }
    });
    connect(&sdk_->historyIds, &Observable::changed, list_->viewport(), qOverload<>(&QWidget::update));
    // Whether the page is empty depends on both the loaded flag and the row count, so either
    // change runs followList; scrolling and changed data only affect which pictures are wanted.
    connect(&sdk_->list().isLoaded, &Observable::changed, this, &RecentPage::followList);
    connect(rows_.get(), &QAbstractItemModel::rowsInserted, this, &RecentPage::followList);
    connect(rows_.get(), &QAbstractItemModel::rowsRemoved, this, &RecentPage::followList);
    connect(rows_.get(), &QAbstractItemModel::dataChanged, this, &RecentPage::refreshWanted);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &RecentPage::refreshWanted);
    if (images_ != nullptr) {
        connect(images_.get(), &ImageLoader::ready, list_->viewport(), qOverload<>(&QWidget::update));
    }
    KitEventBus::on<LatePageRefreshEvent>(this, [this](const LatePageRefreshEvent&) { start(sdk_->list().reloadLoaded()); });
    refreshWhenShown(this, [this] { start(sdk_->list().refresh()); });
    // The buttons were created without text and get their first one here; followList then sets the
    // starting view without waiting for a signal.
    retranslate();
    followList();
}

RecentPage::~RecentPage()
{
    // list_ is the key refreshWanted passes to want(), so the same pointer is used here.
    if (images_ != nullptr) {
        images_->forget(list_);
    }
}

void RecentPage::start(QCoro::Task<> task)
{
    // Bound to this page, so the callback does not run once the page is destroyed.
    QCoro::connect(std::move(task), this, [this] { list_->viewport()->update(); });
}

void RecentPage::followList()
{
    // Before the first load ends, a count of zero means nothing yet, so the list stays up instead
    // of flashing the empty state.
    const bool empty = sdk_->list().isLoaded.value() && sdk_->list().getCount() == 0;
    body_->setCurrentWidget(empty ? static_cast<QWidget*>(emptyState_) : list_);
    refreshWanted();
}

void RecentPage::refreshWanted()
{
    if (images_ == nullptr) {
        return;
    }
    std::vector<ImageRequest> wanted;
    const QList<SdkRecentHistoryItem> entries = sdk_->list().data();
    const QRect view = list_->viewport()->rect();
    const qreal dpr = devicePixelRatioF();
    for (int row = 0; row < entries.size(); ++row) {
        const QRect box = list_->visualRect(rows_->index(row));
        // Rows up to one view height above and below are included, so that short scrolls find
        // their pictures already requested. In a view 600 high, rows touching the span from -600
        // to 1200 count; the others are skipped.
        if (!box.intersects(view.adjusted(0, -view.height(), 0, view.height()))) {
            continue;
        }
        const RecentRowGeometry shape = RecentRowGeometry::of(entries.at(row), box.width());
        for (const RecentRowGeometry::Tile& tile : shape.tiles) {
            const EntryImage image = RecentRowDelegate::imageOf(entries.at(row), tile);
            if (!tile.isMore && image.source.isValid()) {
                wanted.push_back(FileItemPaint::requestOf(image, tile.box.size(), dpr));
            }
        }
    }
    images_->want(list_, wanted);
}

void RecentPage::pressRow(int row, QPoint inRow, Qt::MouseButton button)
{
    // The local list keeps the entry reference below valid even if a call changes the controller's
    // list.
    const QList<SdkRecentHistoryItem> entries = sdk_->list().data();
    if (row < 0 || row >= entries.size() || button != Qt::LeftButton) {
        return;
    }
    const SdkRecentHistoryItem& entry = entries.at(row);
    const RecentRowGeometry shape = RecentRowGeometry::of(entry, list_->visualRect(rows_->index(row)).width());
    // The tick box reacts 8 pixels beyond each edge and is tested before the tiles, so in an
    // overlap the tick wins and no preview opens.
    if (shape.check.adjusted(-8, -8, 8, 8).contains(inRow)) {
        sdk_->setTicked(entry.history_id(), !sdk_->isTicked(entry.history_id()));
        return;
    }
    const int tile = shape.tileAt(inRow);
    if (tile < 0) {
        return;
    }
    QList<SdkFileItem> shown;
    int index = 0;
    // Type 4 entries hold a list of pictures, which all go to the preview, starting at the pressed
    // tile's picture; another type becomes a single video that carries its stored position.
    if (entry.type() == 4) {
        for (const SdkRecentHistoryPicture& picture : entry.pictureL()) {
            shown.append(pictureEntry(picture));
        }
        index = shape.tiles.at(tile).previewIndex;
    } else {
        shown.append(SdkFileItem(nlohmann::ordered_json {{"absolute_path", entry.absolutePath().toStdString()},
            {"uname", entry.uname().toStdString()}, {"file_type", "VIDEO"}, {"is_file", true},
            {"file_name", entry.getString("file_name").toStdString()}, {"pos", entry.pos()}}));
    }
    if (shown.isEmpty()) {
        return;
    }
    // Must follow the empty check: with no entries the upper bound would be -1, below the lower
    // one, which std::clamp does not allow. With three pictures an index of 5 becomes 2.
    index = std::clamp(index, 0, static_cast<int>(shown.size()) - 1);
    if (services_.openPreview) {
        services_.openPreview(shown, index);
    } else {
        files_.openPreview(context_, std::move(shown), index);
    }
}

void RecentPage::retranslate()
{
    const auto& texts = appTexts(this);
    clear_->setText(texts.common().clear());
    clearAll_->setText(texts.common().clearAllHistory());
    clear_->updateGeometry();
    clearAll_->updateGeometry();
    emptyState_->setText(texts.mine().noLatestBrowsingHistory());
}

void RecentPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The widgets get their texts set anew, while the rows are painted, so a repaint is what
        // lets them pick up the new language.
        retranslate();
        list_->viewport()->update();
    }
    QWidget::changeEvent(event);
}
