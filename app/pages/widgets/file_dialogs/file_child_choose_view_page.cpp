/*
 * Lists the subfolders of one folder as clickable rows, with a spinner shown in place of the list
 * until the first load ends. The owner calls reloadData() to start; after that, scroll signals ask
 * for further pages through maybeLoadMore(). Each of the three loads follows one path: state_
 * fetches entries, loadUsbIfListed() refreshes the disk data, and reloadFinish() rebuilds the rows
 * from state_->items. The loads are coroutines, so each checks its PageGuard after a wait before
 * it touches the page again. loading_ and loadingMore_ keep a scroll signal from starting a second
 * page load.
 */
#include "app/pages/widgets/file_dialogs/file_child_choose_view_page.h"

#include "app/pages/file/file_entry_rules.h"
#include "app/pages/file/file_events.h"
#include "app/pages/file/usb_model.h"
#include "app/pages/home/busy_spinner.h"
#include "app/pages/widgets/file_dialogs/dialog_file_item.h"
#include "app/pages/widgets/file_dialogs/file_choose_controller.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

#include <QListView>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <exception>

namespace {

// Files and is_zuvevo() entries are refused first, then the hidden folders by the start of the
// absolute path. So "/m3u8/a" is left out, while "/docs/m3u8" passes because the match has to
// begin at the first character.
bool isChosenFolder(const SdkFileItem& entry)
{
    if (entry.isFile() || entry.is_zuvevo()) {
        return false;
    }
    const QString path = entry.absolutePath();
    for (const QString& hidden : {QStringLiteral("/m3u8"), QStringLiteral("/摄像头收录"), QStringLiteral("/Camera_Record")}) {
        if (path.startsWith(hidden)) {
            return false;
        }
    }
    return true;
}

} // namespace

// item is moved into item_ before state_ is built from item_.absolutePath(), which relies on item_
// being declared before state_ in the class. The constructor loads nothing: the page stays on its
// spinner until reloadData() is called.
FileChildChooseViewPage::FileChildChooseViewPage(SdkFileItem item, FileChooseController& controller,
    FileState::Services listing, QWidget* parent)
    : QWidget(parent)
    , item_(std::move(item))
    , controller_(controller)
    , state_(std::make_unique<FileState>(item_.absolutePath(), pageSize, std::move(listing)))
    , rows_(new FolderRowModel(this))
    , list_(new QListView(this))
    , spinner_(new BusySpinner(28, this))
    , stack_(new QStackedLayout())
{
    setObjectName(QStringLiteral("fileChildChooseViewPage"));
    const NasPalette& palette = NasPalette::current();
    list_->setObjectName(QStringLiteral("folders"));
    list_->setModel(rows_);
    list_->setItemDelegate(new DialogFileItemDelegate(list_));
    list_->setMouseTracking(true);
    list_->viewport()->setAttribute(Qt::WA_Hover);
    list_->viewport()->setCursor(Qt::PointingHandCursor);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setStyleSheet(QStringLiteral("QListView#folders { border: 1px solid %1; border-radius: 6px; background: %2; }")
                             .arg(cssColor(palette.divider), cssColor(palette.surface)));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) {
            return;
        }
        const FolderRow& row = rows_->at(index.row());
        // The controller's path is set before the signal goes out, so a receiver of folderOpened()
        // already reads the new currentPath.
        controller_.currentPath.set(row.path);
        Q_EMIT folderOpened(row.item);
    });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { maybeLoadMore(); });
    // The range changes when rows are added or the box is resized. Without this, a first page too
    // short to scroll would never lead to a second one, as the bar's value would not change.
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { maybeLoadMore(); });

    auto* spinnerBox = new QWidget(this);
    auto* centre = new QVBoxLayout(spinnerBox);
    centre->addWidget(spinner_, 0, Qt::AlignCenter);
    // The order of these two calls gives the stack its indexes, on which setLoading() relies: 0 is
    // the spinner, 1 the list.
    stack_->addWidget(spinnerBox);
    stack_->addWidget(list_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(stack_);

    NasEventBus::on<FolderCreateEvent>([this](const FolderCreateEvent&) {
        // The task is dropped on purpose: a QCoro coroutine starts at once and runs on without its
        // Task object.
        auto reloading = reloadAllData();
        Q_UNUSED(reloading)
    }).bindTo(*this);
    setLoading(true);
}

FileChildChooseViewPage::~FileChildChooseViewPage()
{
    // Runs while the members and child widgets still exist; coroutines still waiting learn from
    // their PageGuard that the page is gone.
    state_->close();
}

void FileChildChooseViewPage::setLoading(bool loading)
{
    loading_ = loading;
    stack_->setCurrentIndex(loading ? 0 : 1);
}

QCoro::Task<> FileChildChooseViewPage::reloadData()
{
    const PageGuard alive {this};
    setLoading(true);
    try {
        // loading_ stays true until after reloadFinish(), so range changes caused by the new rows
        // do not start a page load in between.
        auto reloading = state_->reload(0);
        co_await std::move(reloading);
        if (!alive) {
            co_return;
        }
        auto labelling = loadUsbIfListed();
        co_await std::move(labelling);
        if (!alive) {
            co_return;
        }
        reloadFinish();
    } catch (const std::exception& error) {
        if (!alive) {
            co_return;
        }
        // A failed load is only logged. The rows stay as they were, and the steps below still run,
        // so the spinner goes away and loaded() is emitted in both cases.
        Log::e(QStringLiteral("folder chooser: ") + QString::fromUtf8(error.what()));
    }
    setLoading(false);
    Q_EMIT loaded();
    maybeLoadMore();
}

QCoro::Task<> FileChildChooseViewPage::loadMoreData()
{
    const PageGuard alive {this};
    // Set before the first wait, so it already holds when maybeLoadMore() gets control back, and
    // further scroll signals are turned away.
    loadingMore_ = true;
    auto loading = state_->loadMore();
    co_await std::move(loading);
    if (!alive) {
        co_return;
    }
    auto labelling = loadUsbIfListed();
    co_await std::move(labelling);
    if (!alive) {
        co_return;
    }
    // Cleared before the rows change, since the final maybeLoadMore() returns at once while it is
    // set. Pages thus follow one another until the list fills its box or noMore is reached.
    loadingMore_ = false;
    reloadFinish();
    Q_EMIT loaded();
    maybeLoadMore();
}

QCoro::Task<> FileChildChooseViewPage::reloadAllData()
{
    // Unlike reloadData(), this leaves the spinner alone, so the list stays visible while its
    // entries are read again.
    const PageGuard alive {this};
    auto reloading = state_->reloadAll();
    co_await std::move(reloading);
    if (!alive) {
        co_return;
    }
    auto labelling = loadUsbIfListed();
    co_await std::move(labelling);
    if (!alive) {
        co_return;
    }
    reloadFinish();
    Q_EMIT loaded();
}

QCoro::Task<> FileChildChooseViewPage::loadUsbIfListed()
{
    // The local shared pointer keeps the model alive across the wait, even if the page and its
    // controller go away meanwhile.
    const std::shared_ptr<UsbModel> usb = controller_.usbModel;
    if (usb == nullptr) {
        co_return;
    }
    for (const SdkFileItem& entry : state_->items) {
        if (isChosenFolder(entry) && entry.isUSB()) {
            auto loading = usb->loadData();
            co_await std::move(loading);
            // One listed disk is enough, as loadData() is not tied to an entry. Returning here
            // also means the loop never goes on over state_->items after a wait, when the list may
            // have changed.
            co_return;
        }
    }
}

void FileChildChooseViewPage::maybeLoadMore()
{
    if (loading_ || loadingMore_ || state_->noMore.value() || state_->pageCount() == 0) {
        return;
    }
    const QScrollBar* bar = list_->verticalScrollBar();
    // A maximum of 0 means that nothing can be scrolled, so the box is not full yet. Otherwise the
    // last two row heights count as the end: with a maximum of 1000 and rows of 40, loading would
    // start at 920.
    const bool nearEnd = bar->maximum() == 0 || bar->value() >= bar->maximum() - DialogFileItemDelegate::rowHeight * 2;
    if (nearEnd) {
        auto loading = loadMoreData();
        Q_UNUSED(loading)
    }
}

void FileChildChooseViewPage::reloadFinish()
{
    // Rows are rebuilt from the whole of state_->items, not only from the newest page, so the
    // result is the same after each kind of load.
    QList<SdkFileItem> kept;
    QList<SdkFileItem> usbRows;
    for (const SdkFileItem& entry : state_->items) {
        if (isChosenFolder(entry)) {
            kept.append(entry);
            if (entry.isUSB()) {
                usbRows.append(entry);
            }
        }
    }
    if (!usbRows.isEmpty() && controller_.usbModel != nullptr) {
        FileEntryRules::applyUsbLabels(usbRows, controller_.usbModel->usbPartList.values());
    }
    std::vector<FolderRow> rows;
    rows.reserve(static_cast<std::size_t>(kept.size()));
    for (const SdkFileItem& entry : kept) {
        rows.push_back(FolderRow::of(entry));
    }
    rows_->setRows(std::move(rows));
}
