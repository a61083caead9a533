/*
 * Builds the three offline-download list tabs. A delegate paints a task's cells and picks its
 * action buttons, and a tab joins that delegate, a header and an empty-state widget in one table
 * over the controller's list for its kind. Showing a tab creates a session that loads the list and
 * drives the table's loading state; hiding it destroys the session. A pressed action goes through
 * the delegate's actionPressed signal to runAction(), which reads the task from its row and calls
 * the controller by gid.
 */
#include "app/pages/download/aria2_list_widgets.h"

#include "app/pages/download/aria2_rules.h"
#include "app/pages/download/delete_dialogs.h"
#include "app/pages/download/download_sdk.h"
#include "app/pages/download/download_task_models.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/format/file_size.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString removeIcon = QStringLiteral("login/icon_close_forgot_pwd");

// States without a branch here, such as "active" and "waiting", get the accent colour.
QColor progressColourOf(const QString& status)
{
    const NasPalette& palette = NasPalette::current();
    if (status == QLatin1String("paused")) {
        return palette.warning;
    }
    if (status == QLatin1String("complete")) {
        return palette.success;
    }
    if (status == QLatin1String("error") || status == QLatin1String("removed")) {
        return palette.danger;
    }
    return palette.accent;
}

QColor textColourOf(const QString& status)
{
    const NasPalette& palette = NasPalette::current();
    return status == QLatin1String("error") || status == QLatin1String("removed") ? palette.danger : palette.text;
}

// Each length is raised to at least 0 first, so a completed length of -1 prints as the size of 0
// rather than a negative size.
QString sizeText(const Aria2Task& task)
{
    return filesize(std::max<qint64>(task.completedLength, 0)) + QLatin1Char('/')
        + filesize(std::max<qint64>(task.totalLength, 0));
}

} // namespace

// ---- rows ------------------------------------------------------------------------------------

Aria2RowDelegate::Aria2RowDelegate(const Aria2TaskModel& model, Aria2ListKind kind, QObject* parent)
    : DownloadTableDelegate(columnsOf(), parent)
    , model_(model)
    , kind_(kind)
{
}

DownloadColumns Aria2RowDelegate::columnsOf()
{
    return DownloadColumns {{200, 200, 150, 150, 200}};
}

// The order must match the column cases of paintCell(): 0 name, 1 size, 2 progress, 3 speed, 4
// status. The sixth title heads the action buttons.
QStringList Aria2RowDelegate::headerTitles()
{
    const auto& t = nas_file_manager::t();
    return {t.onlineDownload().name(), t.file().sortSize(), t.onlineDownload().progress(), t.mine().downloadSpeed(),
        t.mine().status(), t.onlineDownload().operation()};
}

// Reads the task from the model on every call, so a repaint shows current values and the delegate
// keeps no copy that could go stale.
void Aria2RowDelegate::paintCell(QPainter& painter, const QRect& cell, int row, int column) const
{
    const Aria2Task& task = model_.at(row);
    const NasPalette& palette = NasPalette::current();
    switch (column) {
    case 0:
        drawText(painter, cell, aria2::getName(task, false), palette.text);
        break;
    case 1: {
        // The font and pen set below would otherwise carry over to whatever is painted next with
        // this painter.
        painter.save();
        painter.setFont(NasTextStyles::font(14));
        painter.setPen(palette.text);
        const QRect inner = cell.adjusted(0, 2, -8, -2);
        // Wrapping at any character lets a long "done/total" text continue on a second line even
        // where it has no space to break at.
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere, sizeText(task));
        painter.restore();
        break;
    }
    case 2:
        // The bar gets the exact ratio while the text is rounded down: 967 of 1000 bytes fills
        // 0.967 of the bar and reads "96%".
        drawProgress(painter, cell, aria2::ratioOf(task.completedLength, task.totalLength), progressColourOf(task.status),
            aria2::percentText(task), textColourOf(task.status));
        break;
    case 3:
        drawText(painter, cell, filesize(std::max<qint64>(task.downloadSpeed, 0)) + QStringLiteral("/s"), palette.text);
        break;
    case 4:
        drawWrapped(painter, cell, aria2::getStatusName(task.status, nas_file_manager::t()), palette.text);
        break;
    // The action column paints nothing here; its buttons come from actions().
    default:
        break;
    }
}

// The first button depends on both the tab and the task's state, so a row may have none: a
// "waiting" task in the waiting tab gets only the remove button. The ids pushed here are the ones
// runAction() switches on.
std::vector<RowAction> Aria2RowDelegate::actions(int row) const
{
    const Aria2Task& task = model_.at(row);
    const auto& t = nas_file_manager::t();
    std::vector<RowAction> offered;
    switch (kind_) {
    case Aria2ListKind::downloading:
        if (task.status == QLatin1String("active")) {
            offered.push_back({pause, QStringLiteral("download/icon_bt_item_pause"), t.onlineDownload().paused()});
        }
        break;
    case Aria2ListKind::waiting:
        if (task.status == QLatin1String("paused")) {
            offered.push_back({start, QStringLiteral("download/icon_bt_item_play"), t.onlineDownload().start()});
        }
        break;
    case Aria2ListKind::completed:
        // Covers a "complete" task whose length differs from its total as well as "error", so a
        // short download can be retried too.
        if (aria2::isErrorStatus(task)) {
            offered.push_back({retry, QStringLiteral("download/icon_download_refresh"), t.login().retry(), 22});
        }
        break;
    }
    offered.push_back({remove, removeIcon, t.onlineDownload().move()});
    if (kind_ == Aria2ListKind::completed) {
        offered.push_back({openFolder, QStringLiteral("download/icon_bt_open_file"), t.onlineDownload().skipDownloadDir()});
    }
    return offered;
}

// Gives the name with the longer limit, so a name cut at 30 characters in the row can be read
// further here.
QString Aria2RowDelegate::cellTooltip(int row, int column) const
{
    return column == 0 ? aria2::getName(model_.at(row), true) : QString();
}

// ---- empty state -----------------------------------------------------------------------------

Aria2EmptyWidget::Aria2EmptyWidget(QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel(this))
    , line_(new QLabel(this))
{
    setObjectName(QStringLiteral("aria2Empty"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 100, 40, 0);
    column->setSpacing(16);
    column->addWidget(new LoadAssetImage(QStringLiteral("download/icon_bt_empty_download"), 90, 90, this,
                          NasPalette::current().placeholder),
        0, Qt::AlignHCenter);
    NasTextStyles::style(NasPalette::current().text, 20, 700).applyTo(title_);
    NasTextStyles::style(NasPalette::current().secondaryText, 14).applyTo(line_);
    for (QLabel* label : {title_, line_}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    }
    column->addStretch(1);
    // The labels have no text until this call; later language changes reach the same method
    // through changeEvent().
    retranslate();
}

void Aria2EmptyWidget::retranslate()
{
    const auto& t = nas_file_manager::t();
    title_->setText(t.onlineDownload().functionSupportsLink());
    line_->setText(t.onlineDownload().usersOperateOnPcOrMobilePhone());
}

void Aria2EmptyWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

// ---- tabs ------------------------------------------------------------------------------------

Aria2ListTab::Aria2ListTab(const PageContext& context, std::shared_ptr<DownloadSdk> controller, Aria2ListKind kind,
    QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , controller_(std::move(controller))
    , kind_(kind)
{
    // model() reads controller_ and kind_, so both must be set first. The body must use the
    // member, since the controller parameter is empty after the move.
    Aria2TaskModel& rows = model();
    auto* delegate = new Aria2RowDelegate(rows, kind_);
    auto* header = new DownloadTableHeader(Aria2RowDelegate::columnsOf(), &Aria2RowDelegate::headerTitles);
    table_ = new DownloadTable(&rows, delegate, header, new Aria2EmptyWidget, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(table_);
    connect(delegate, &DownloadTableDelegate::actionPressed, this, &Aria2ListTab::runAction);
}

Aria2ListTab::~Aria2ListTab() = default;

Aria2TaskModel& Aria2ListTab::model() const
{
    switch (kind_) {
    case Aria2ListKind::downloading:
        return controller_->downloadingList;
    case Aria2ListKind::waiting:
        return controller_->waitingList;
    case Aria2ListKind::completed:
        return controller_->completedList;
    }
    // Reached only by a value outside the enum; each named kind returns above.
    return controller_->downloadingList;
}

void Aria2ListTab::openTab()
{
    // An open tab keeps its running session, so a second call neither reloads nor replaces it.
    if (session_) {
        return;
    }
    session_ = std::make_unique<Aria2TabSession>(controller_, kind_);
    // Bound before loadData() so that a loading change made by that call can reach the table. The
    // null check covers a notification while the session is being destroyed, because reset()
    // clears the pointer before it deletes the object.
    session_->loading.bind(this, [this] { table_->setLoading(session_ && session_->loading.value()); });
    session_->loadData();
}

void Aria2ListTab::closeTab()
{
    session_.reset();
    // A session dropped in the middle of a load may not report its end, so the loading state is
    // cleared here by hand.
    table_->setLoading(false);
}

void Aria2ListTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Only a show made by the application, such as a switch of tabs, opens the session.
    if (!event->spontaneous()) {
        openTab();
    }
}

void Aria2ListTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Mirrors showEvent(): minimising the window leaves the session running.
    if (!event->spontaneous()) {
        closeTab();
    }
}

void Aria2ListTab::runAction(int row, int action)
{
    const Aria2TaskModel& rows = model();
    // The list may have shrunk since the row was painted, so a row it no longer has is ignored.
    if (row < 0 || row >= rows.rowCount()) {
        return;
    }
    // A copy, not a reference: the removal dialog's callback uses the task later, when the list
    // may have been reloaded and the row may hold another task.
    const Aria2Task task = rows.at(row);
    switch (action) {
    case Aria2RowDelegate::pause:
        controller_->pause(task.gid);
        break;
    case Aria2RowDelegate::start:
        controller_->unpause(task.gid);
        break;
    case Aria2RowDelegate::retry:
        controller_->retry(task.gid);
        break;
    case Aria2RowDelegate::remove: {
        // The callback captures the controller weakly and does not capture this tab. It therefore
        // does not extend the controller's life, and it reports that nothing was deleted if the
        // controller is gone by the time the user confirms.
        const std::weak_ptr<DownloadSdk> weak = controller_;
        // Worked out now because the callback cannot ask the tab for its kind; it selects between
        // the two delete calls.
        const bool finished = kind_ == Aria2ListKind::completed;
        delete_dialogs::showDeleteAria2TaskDialog(context_.dialogs, controller_,
            [weak, task, finished](bool keepFiles) -> QCoro::Task<DownloadSdk::DeleteOutcome> {
                const auto sdk = weak.lock();
                if (!sdk) {
                    return delete_dialogs::nothingDeleted();
                }
                return finished ? sdk->deleteCompletedAria2Task(task.gid, task, keepFiles)
                                : sdk->deleteAria2Task(task.gid, task, keepFiles);
            });
        break;
    }
    case Aria2RowDelegate::openFolder:
        // Without a folder or a router the press does nothing. Otherwise the file page opens with
        // the folder as its "path" argument.
        if (const std::optional<QString> folder = controller_->folderToOpen(task)) {
            if (context_.router != nullptr) {
                context_.router->push(QStringLiteral("/file"), {}, {{QStringLiteral("path"), *folder}});
            }
        }
        break;
    default:
        break;
    }
}

// The kind passed on selects downloadingList and offers pause on "active" rows.
Aria2DownloadWidget::Aria2DownloadWidget(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent)
    : Aria2ListTab(context, std::move(controller), Aria2ListKind::downloading, parent)
{
    setObjectName(QStringLiteral("aria2DownloadWidget"));
}

// The kind passed on selects waitingList and offers start on "paused" rows.
Aria2WaitWidget::Aria2WaitWidget(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent)
    : Aria2ListTab(context, std::move(controller), Aria2ListKind::waiting, parent)
{
    setObjectName(QStringLiteral("aria2WaitWidget"));
}

// The kind passed on selects completedList, adds the open-folder button and sends removals to
// deleteCompletedAria2Task().
Aria2CompletedWidget::Aria2CompletedWidget(const PageContext& context, std::shared_ptr<DownloadSdk> controller,
    QWidget* parent)
    : Aria2ListTab(context, std::move(controller), Aria2ListKind::completed, parent)
{
    setObjectName(QStringLiteral("aria2CompletedWidget"));
}
