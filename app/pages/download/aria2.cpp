/*
 * Assembles the download page from a tool bar, a side panel and three list tabs that work on one
 * shared DownloadSdk. Icons and actions are matched by position, and so are panel entries and
 * tabs, so their orders have to agree. Counter changes in the controller refresh the panel, and a
 * tap on the panel comes back to selectTab(). Adding and deleting are coroutines that wait for a
 * dialog, during which the page may be closed, so they must not touch its members afterwards
 * without checking.
 */
#include "app/pages/download/aria2.h"

#include "app/pages/download/aria2_list_widgets.h"
#include "app/pages/download/aria2_torrent_input_dialog.h"
#include "app/pages/download/delete_dialogs.h"
#include "app/pages/download/download_sdk.h"
#include "app/pages/download/download_side_panel.h"
#include "nas_core/dialog/dialog_parts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>

namespace {

constexpr int toolBarHeight = 46;
constexpr int toolIconSize = 26;

struct Tool {
    QString icon;
    // A function instead of a string, so the text is fetched in the language of the moment;
    // retranslate() depends on this.
    std::function<QString()> tooltip;
};

// The order is that of the buttons and must match the `actions` array in the constructor.
std::array<Tool, 5> tools()
{
    return {{
        {QStringLiteral("mine/icon_download_link"), [] { return nas_file_manager::t().onlineDownload().addLinkTask(); }},
        {QStringLiteral("mine/icon_bt_file"), [] { return nas_file_manager::t().onlineDownload().addTorrentFiles(); }},
        {QStringLiteral("mine/icon_bt_delete"), [] { return nas_file_manager::t().mine().deleteCompletedTask(); }},
        {QStringLiteral("mine/icon_bt_pause"), [] { return nas_file_manager::t().mine().suspendAllTasks(); }},
        {QStringLiteral("mine/icon_bt_play"), [] { return nas_file_manager::t().mine().startAllTasks(); }},
    }};
}

} // namespace

Aria2::Aria2(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , controller_(std::move(controller))
    , tabs_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("aria2"));
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("aria2ToolBar"));
    bar->setFixedHeight(toolBarHeight);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, palette.surfaceMuted);
    bar->setPalette(barPalette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    // Entry n is what icon n of tools() does. The first three start coroutines and drop the
    // returned task; a QCoro task that is dropped still runs to its end.
    const std::array<std::function<void()>, 5> actions {
        [this] { addLinkTask(); },
        [this] { addTorrentTask(); },
        [this] { deleteCompletedTasks(); },
        [this] { controller_->pauseAll(); },
        [this] { controller_->unpauseAll(); },
    };
    const auto catalogue = tools();
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        MyButton* button = dialog_parts::iconButton(catalogue[index].icon, toolIconSize, catalogue[index].tooltip(),
            actions[index], bar);
        button->setObjectName(QStringLiteral("aria2Tool%1").arg(index));
        button->setToolTip(catalogue[index].tooltip());
        tools_[index] = button;
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addWidget(bar);

    // Makes a reader for one of the counters from a pointer to member. The reader fetches the
    // value whenever it is called, and its raw pointer does not prolong the controller's life.
    const auto count = [this](const ObservableValue<qint64> DownloadSdk::*counter) {
        return [sdk = controller_.get(), counter] { return (sdk->*counter).value(); };
    };
    // A tapped entry's index is used directly as the tab's index, so this order must match the
    // addWidget() calls on tabs_ below: active, waiting, completed.
    std::vector<DownloadSidePanel::Entry> entries {
        {[] { return nas_file_manager::t().mine().underDownload(); }, count(&DownloadSdk::activeCount),
            QStringLiteral("download/icon_aria2_drawer_download"), QStringLiteral("dialog/icon_color_white_download")},
        {[] { return nas_file_manager::t().mine().waiting(); }, count(&DownloadSdk::waitingCount),
            QStringLiteral("download/icon_aria2_drawer_wait"), QStringLiteral("download/icon_white_aria2_drawer_wait")},
        {[] { return nas_file_manager::t().mine().completed(); }, count(&DownloadSdk::stoppedCount),
            QStringLiteral("download/icon_2b2929_aria2_drawer_complete"), QStringLiteral("download/icon_aria2_drawer_complete")},
    };
    panel_ = new DownloadSidePanel(std::move(entries), this);
    connect(panel_, &DownloadSidePanel::entryTapped, this, &Aria2::selectTab);
    // A change in one counter refreshes the whole panel. With the panel as receiver, the
    // connections end when it is deleted.
    for (ObservableValue<qint64>* counter : {&controller_->activeCount, &controller_->waitingCount, &controller_->stoppedCount}) {
        connect(counter, &Observable::changed, panel_, &DownloadSidePanel::refresh);
    }

    tabs_->addWidget(new Aria2DownloadWidget(context_, controller_));
    tabs_->addWidget(new Aria2WaitWidget(context_, controller_));
    tabs_->addWidget(new Aria2CompletedWidget(context_, controller_));
    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(panel_);
    body->addWidget(tabs_, 1);
    column->addLayout(body, 1);
    // Comes after the panel and the tabs are filled, since it writes to both and gives them the
    // same starting index.
    selectTab(0);
}

Aria2::~Aria2() = default;

Aria2ListTab* Aria2::tab(int index) const
{
    // widget() returns null for an index out of range and the cast passes that on, so callers may
    // get null.
    return qobject_cast<Aria2ListTab*>(tabs_->widget(index));
}

// The selection changes here and nowhere else in this class's code, which keeps the panel's
// highlight and the visible tab on the same index.
void Aria2::selectTab(int index)
{
    // An index outside the tabs leaves the current selection as it is.
    if (index < 0 || index >= tabs_->count()) {
        return;
    }
    selectedTab_ = index;
    panel_->setSelected(index);
    tabs_->setCurrentIndex(index);
}

QCoro::Task<> Aria2::addLinkTask()
{
    // Taken before the first wait: the page can be closed while the dialog is up, and then
    // `controller_` must not be reached through `this`.
    const PageGuard alive {this};
    QCoro::Task<std::optional<QString>> asking = Aria2TorrentInputDialog::ask(context_.dialogs);
    const std::optional<QString> text = co_await std::move(asking);
    if (!alive || !text) {
        co_return;
    }
    // The dialog is closed; the links go on without it.
    controller_->submitLink(*text);
}

QCoro::Task<std::optional<QString>> Aria2::pickTorrent()
{
    // When picker_ holds a function, its answer is passed on as it is and no file dialog is
    // created.
    if (picker_) {
        QCoro::Task<std::optional<QString>> picking = picker_();
        std::optional<QString> path = co_await std::move(picking);
        co_return path;
    }
    // A window-modal chooser that runs no event loop of its own; it ends with its choice, or
    // with nothing when it goes away unanswered (the page closing).
    auto* chooser = new QFileDialog(this, nas_file_manager::t().onlineDownload().addTorrentFiles(), QString(),
        QStringLiteral("Torrent (*.torrent)"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    // Shared by the three connections below, because one dialog can complete it more than once: an
    // accepted file raises fileSelected, then finished, then destroyed. The first completion is
    // the one that has to count, or the empty values that follow would replace the path.
    const auto choice = std::make_shared<Completer<std::optional<QString>>>();
    connect(chooser, &QFileDialog::fileSelected, chooser, [choice](const QString& path) { choice->complete(std::optional<QString>(path)); });
    connect(chooser, &QFileDialog::finished, chooser, [choice](int) { choice->complete(std::optional<QString>()); });
    // Covers a chooser deleted with the page, its parent, without having finished. The receiver is
    // the application because the chooser itself is being torn down when this fires.
    connect(chooser, &QObject::destroyed, QCoreApplication::instance(), [choice] { choice->complete(std::optional<QString>()); });
    chooser->open();
    // From here on the coroutine uses locals alone, so it can end properly after the page has
    // gone.
    const QFuture<std::optional<QString>> chosen = choice->future();
    std::optional<QString> path;
    // A future that ends in an exception counts as no choice: `path` stays empty and the caller
    // submits nothing.
    try {
        path = co_await chosen;
    } catch (const std::exception&) {
    }
    co_return path;
}

QCoro::Task<> Aria2::addTorrentTask()
{
    // pickTorrent() can come back after the page has gone, with or without a path, so both are
    // tested before the controller is used.
    const PageGuard alive {this};
    QCoro::Task<std::optional<QString>> picking = pickTorrent();
    const std::optional<QString> path = co_await std::move(picking);
    if (!alive || !path) {
        co_return;
    }
    controller_->submitTorrent(*path);
}

QCoro::Task<> Aria2::deleteCompletedTasks()
{
    // With no finished tasks there is nothing to confirm, so no dialog appears.
    if (controller_->completedList.isEmpty()) {
        co_return;
    }
    // The callback takes no ownership of the controller. If it is gone when the user confirms, the
    // outcome is nothingDeleted().
    const std::weak_ptr<DownloadSdk> weak = controller_;
    QCoro::Task<std::optional<DownloadSdk::DeleteOutcome>> deleting = delete_dialogs::showDeleteAria2TaskDialog(
        context_.dialogs, controller_, [weak](bool keepFiles) -> QCoro::Task<DownloadSdk::DeleteOutcome> {
            // This lambda is an ordinary function that returns a task made elsewhere, not a
            // coroutine, so no suspended frame of its own refers to `weak`.
            const auto sdk = weak.lock();
            if (!sdk) {
                return delete_dialogs::nothingDeleted();
            }
            // The finished tasks as the user confirmed them; a refresh meanwhile changes nothing.
            std::vector<Aria2Task> tasks = sdk->completedList.rows();
            return sdk->deleteCompletedAria2Tasks(std::move(tasks), keepFiles);
        });
    // The outcome is not used, and no member is touched after the wait, so no PageGuard is needed
    // here.
    co_await std::move(deleting);
}

void Aria2::retranslate()
{
    const auto catalogue = tools();
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        // tools_ was filled in catalogue order, so the index pairs each button with its text. The
        // accessible name is renewed with the tooltip, so screen readers follow the language as
        // well.
        tools_[index]->setToolTip(catalogue[index].tooltip());
        tools_[index]->setAccessibleName(catalogue[index].tooltip());
    }
}

void Aria2::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
