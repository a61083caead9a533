/*
 * Shows a pager's folders as painted rows and turns a click into either a choice, stored in the
 * SDK, or a request to open the folder. Data runs one way: load asks the pager for a page, and
 * render compares the pager's items with the rows already shown, to append or rebuild. No row
 * stores whether it is chosen; painting compares its id with the SDK's selected one, so a repaint
 * is enough when the choice changes. Reaching the end of the scroll bar asks for the next page.
 */
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_list_widget.h"

#include "app/pages/cloud/baidu_state.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "app/pages/poster/widget/poster_scroll_style.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/visible_name.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

QString folderName(const SdkPanListData& entry)
{
    return entry.getString("file_name");
}

QString folderId(const SdkPanListData& entry)
{
    return entry.getString("fs_id");
}

// The roles carry what painting and clicks need of a row, so neither has to go back to the pager's
// entries, which a reload may replace.
constexpr int idRole = Qt::UserRole;
constexpr int nameRole = Qt::UserRole + 1;
constexpr int createdRole = Qt::UserRole + 2;
constexpr int rowHeight = 60;
constexpr int radioSide = 18;

// Painting, the click test and radioRect() share this formula, so the circle drawn and the circle
// hit agree. For a row 300 wide and 60 high at the origin, right() is 299 and center().y() is 29,
// which puts the radio at x 273, y 20.
QRect radioRectIn(const QRect& row)
{
    return QRect(row.right() - 8 - radioSide, row.center().y() - radioSide / 2, radioSide, radioSide);
}

// Paints a folder row (icon, name over the creation time, the radio of the choice), so that a
// long folder holds no widget per row.
class FolderRowDelegate final : public QStyledItemDelegate {
public:
    // The icon is loaded once here and reused for all rows, since paint runs for each visible row.
    FolderRowDelegate(const PosterMobileCloudSdk& sdk, QObject* parent)
        : QStyledItemDelegate(parent)
        , sdk_(sdk)
        , icon_(AssetLoader::pixmap(QStringLiteral("poster/icon_file_org"), QSize(30, 30), 2.0))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const NasPalette& colours = NasPalette::current();
        const QRect row = option.rect;
        painter->save();
        painter->setPen(colours.posterPanel);
        painter->drawLine(row.bottomLeft(), row.bottomRight());
        painter->drawPixmap(QRect(row.left() + 8, row.center().y() - 15, 30, 30), icon_);
        const QRect radio = radioRectIn(row);
        // The 54 is the left offset of 46 plus a gap of 8 before the radio. In a row 300 wide the
        // radio starts at 273, so the text is 219 wide and ends at 265.
        const QRect texts(row.left() + 46, row.top() + 6, radio.left() - row.left() - 54, row.height() - 12);
        QFont font = option.font;
        font.setPixelSize(14);
        painter->setFont(font);
        painter->setPen(colours.onPlayer);
        const QFontMetrics nameMetrics(font);
        // The metrics come from the 14 pixel font, before it is reduced for the second line;
        // measuring with another size would cut the name too early or too late.
        painter->drawText(QRect(texts.left(), texts.top(), texts.width(), texts.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
            nameMetrics.elidedText(VisibleName::of(index.data(nameRole).toString()), Qt::ElideRight, texts.width()));
        font.setPixelSize(12);
        painter->setFont(font);
        painter->setPen(colours.mutedText);
        painter->drawText(QRect(texts.left(), texts.center().y(), texts.width(), texts.height() / 2),
            Qt::AlignLeft | Qt::AlignVCenter, VisibleName::of(index.data(createdRole).toString()));
        const QString id = index.data(idRole).toString();
        QStyleOptionButton indicator;
        indicator.rect = radio;
        // A row without an id is drawn disabled and off. The isEmpty test is needed for the second
        // part as well: while nothing is chosen the selected id is empty too, and such a row would
        // otherwise match it and look chosen.
        indicator.state = (id.isEmpty() ? QStyle::State_None : QStyle::State_Enabled)
            | (!id.isEmpty() && id == sdk_.selectedFolderId.value() ? QStyle::State_On : QStyle::State_Off);
        const QWidget* view = option.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &indicator, painter, view);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const override
    {
        return QSize(0, rowHeight);
    }

private:
    const PosterMobileCloudSdk& sdk_;
    QPixmap icon_;
};

} // namespace

PosterMobileCloudListWidget::PosterMobileCloudListWidget(BaiduState& state, PosterMobileCloudSdk& sdk, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , sdk_(sdk)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("cloudFolders"));
    list_->setFrameShape(QFrame::NoFrame);
    // The choice is the radio, kept in the SDK, so the list's own selection stays off.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Every row is as tall: a page of rows added to a long list lays out only the new ones.
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new FolderRowDelegate(sdk_, list_));
    // In a scroll area the mouse events go to the viewport, not to the list itself, so the filter
    // has to sit there.
    list_->viewport()->installEventFilter(this);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item { border-bottom: 1px solid %1; }")
                             .arg(cssColor(NasPalette::current().posterPanel))
        + PosterScrollStyle::css());
    column->addWidget(list_);
    connect(&state_.items(), &Observable::changed, this, &PosterMobileCloudListWidget::render);
    connect(&sdk_.selectedFolderId, &Observable::changed, this, &PosterMobileCloudListWidget::renderSelection);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The bar may report its end repeatedly; loadMore turns down the calls that come during a
        // load or after the last page.
        if (value >= list_->verticalScrollBar()->maximum()) {
            loadMore();
        }
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString id = item->data(idRole).toString();
        if (id.isEmpty()) {
            return;
        }
        const QString name = item->data(nameRole).toString();
        // The target is 6 pixels larger on each side than the drawn radio, 30 by 30 instead of 18
        // by 18. Outside it, the click opens the folder.
        if (radioRectIn(list_->visualItemRect(item)).adjusted(-6, -6, 6, 6).contains(lastRelease_)) {
            sdk_.choose(id, name);
            Log::i(QStringLiteral("139 browser: chosen %1").arg(VisibleName::of(name)));
            return;
        }
        QMap<QString, QString> opened;
        opened.insert(name, id);
        // Replaces the whole map with this one folder, before the signal, so that it is in place
        // when the browser reacts.
        sdk_.pathMaps.set(opened);
        Q_EMIT openRequested(id, name);
    });
}

bool PosterMobileCloudListWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Where the click that the list is about to report ended: on the radio it chooses.
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        lastRelease_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    }
    // The release is only noted, not consumed: the list still needs it to report itemClicked,
    // whose handler then reads the position.
    return QWidget::eventFilter(watched, event);
}

QRect PosterMobileCloudListWidget::radioRect(int row) const
{
    return radioRectIn(list_->visualItemRect(list_->item(row)));
}

void PosterMobileCloudListWidget::refresh()
{
    load(0);
}

void PosterMobileCloudListWidget::loadMore()
{
    // Pages count from 0, so the number of pages loaded is also the index of the next one: after
    // pages 0 and 1, page 2 is asked for. A count of 0 means that the first page is still missing,
    // which is the task of refresh().
    if (!loading_ && !state_.noMore().value() && state_.pageCount() > 0) {
        load(state_.pageCount());
    }
}

void PosterMobileCloudListWidget::load(int page)
{
    // One load at a time, for refresh() and loadMore() alike; a request made meanwhile is dropped,
    // not queued.
    if (loading_) {
        return;
    }
    [](PosterMobileCloudListWidget* self, int wanted) -> QCoro::Task<> {
        const PageGuard alive {self};
        self->loading_ = true;
        Q_EMIT self->loadingChanged(true);
        auto reading = self->state_.reload(wanted);
        co_await std::move(reading);
        if (!alive) {
            co_return;
        }
        // Lowered before the signal, because the folder page reads isLoading() while handling it
        // and would otherwise keep its spinner.
        self->loading_ = false;
        Q_EMIT self->loadingChanged(false);
        // If the items have already signalled their change, this finds the same keys and adds no
        // row.
        self->render();
    }(this, page);
}

// Brings the rows in line with the pager by comparing keys. If A, B are shown and A, B, C arrive,
// only C is added; if B, C or just A arrive, the list is built anew. The size is compared first
// because std::equal reads as many new keys as there are old ones and would run past the end of a
// shorter list.
void PosterMobileCloudListWidget::render()
{
    std::vector<const SdkPanListData*> folders; // into the state's list, which stays while this runs
    QStringList keys;
    for (const SdkPanListData& entry : state_.items()) {
        if (entry.isFolder()) {
            folders.push_back(&entry);
            // The name is part of the key, so a renamed folder with the same id also leads to a
            // rebuild.
            keys.append(folderId(entry) + QLatin1Char('/') + folderName(entry));
        }
    }
    // A further page only adds rows; anything else (a reload, another folder) builds them anew.
    const bool appended = keys.size() >= shownKeys_.size()
        && std::equal(shownKeys_.cbegin(), shownKeys_.cend(), keys.cbegin());
    // Read before clear(), which can move the bar; it is put back only after a rebuild, since
    // appending leaves the rows above in place.
    const int scrolled = list_->verticalScrollBar()->value();
    if (!appended) {
        list_->clear();
        shownKeys_.clear();
    }
    // Starts behind the rows already shown, or at 0 after a rebuild, when shownKeys_ has just been
    // emptied.
    for (auto i = static_cast<std::size_t>(shownKeys_.size()); i < folders.size(); ++i) {
        addRow(*folders[i]);
    }
    shownKeys_ = std::move(keys);
    if (!appended) {
        list_->verticalScrollBar()->setValue(scrolled);
    }
}

void PosterMobileCloudListWidget::addRow(const SdkPanListData& entry)
{
    // Constructing the item with the list appends it at the end and makes the list its owner.
    auto* item = new QListWidgetItem(list_);
    item->setData(idRole, folderId(entry));
    item->setData(nameRole, folderName(entry));
    item->setData(createdRole, entry.createTime());
    item->setSizeHint(QSize(0, rowHeight));
}

void PosterMobileCloudListWidget::renderSelection()
{
    list_->viewport()->update();
}
