#include "app/pages/download/m3u8_list_widgets.h"

#include "app/pages/download/delete_dialogs.h"
#include "app/pages/download/download_sdk.h"
#include "app/pages/download/download_task_models.h"
#include "app/pages/download/m3u8_rules.h"
#include "app/pages/extent/extension_addresses.h"
#include "app/pages/extent/extent_pictures.h"
#include "app/pages/extent/m3u8_install_crx_help_widget.h"
#include "app/util/system_open.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_sdk/log/log.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString removeIcon = QStringLiteral("login/icon_close_forgot_pwd");

} // namespace

// ---- rows ------------------------------------------------------------------------------------

M3u8RowDelegate::M3u8RowDelegate(const M3u8TaskModel& model, bool finished, QObject* parent)
    : DownloadTableDelegate(columnsOf(finished), parent)
    , model_(model)
    , finished_(finished)
{
}

DownloadColumns M3u8RowDelegate::columnsOf(bool finished)
{
    return finished ? DownloadColumns {{200, 150, 150}} : DownloadColumns {{200, 150, 150, 150, 150}};
}

QStringList M3u8RowDelegate::headerTitles(bool finished)
{
    const auto& t = nas_file_manager::t();
    if (finished) {
        return {t.onlineDownload().name(), t.onlineDownload().duration(), t.mine().status(), t.onlineDownload().operation()};
    }
    return {t.onlineDownload().name(), t.onlineDownload().duration(), t.onlineDownload().progress(), t.mine().downloadSpeed(),
        t.mine().status(), t.onlineDownload().operation()};
}

void M3u8RowDelegate::paintCell(QPainter& painter, const QRect& cell, int row, int column) const
{
    const M3u8Task& task = model_.at(row);
    const NasPalette& palette = NasPalette::current();
    const bool failed = finished_ && task.status == QLatin1String("error");
    const QColor colour = failed ? palette.danger : palette.text;
    const QString status = m3u8::getStatusName(task.status, nas_file_manager::t());
    switch (column) {
    case 0:
        drawText(painter, cell, m3u8::getName(task, false), colour);
        break;
    case 1:
        drawText(painter, cell, m3u8::getDuration(task.duration), colour);
        break;
    case 2:
        if (finished_) {
            drawWrapped(painter, cell, status, colour);
        } else {
            drawProgress(painter, cell, m3u8::ratioOf(task), palette.accent,
                QString::number(m3u8::percentOf(task)) + QLatin1Char('%'), palette.text);
        }
        break;
    case 3:
        drawText(painter, cell, m3u8::getDownloadSpeed(task), colour);
        break;
    case 4:
        drawWrapped(painter, cell, status, colour);
        break;
    default:
        break;
    }
}

std::vector<RowAction> M3u8RowDelegate::actions(int row) const
{
    const M3u8Task& task = model_.at(row);
    const auto& t = nas_file_manager::t();
    std::vector<RowAction> offered;
    if (!finished_) {
        if (task.status == QLatin1String("stop")) {
            offered.push_back({start, QStringLiteral("download/icon_bt_item_play"), t.onlineDownload().start()});
        } else {
            offered.push_back({pause, QStringLiteral("download/icon_bt_item_pause"), t.onlineDownload().paused()});
        }
        offered.push_back({remove, removeIcon, t.onlineDownload().move()});
        return offered;
    }
    const bool failed = task.status == QLatin1String("error");
    if (failed) {
        offered.push_back({retry, QStringLiteral("download/icon_download_refresh"), t.login().retry(), 22});
    }
    offered.push_back({remove, removeIcon, t.onlineDownload().move(), 24});
    if (!failed) {
        offered.push_back({openFolder, QStringLiteral("download/icon_bt_open_file"), t.onlineDownload().skipDownloadDir(), 24});
    }
    return offered;
}

QString M3u8RowDelegate::cellTooltip(int row, int column) const
{
    return column == 0 ? m3u8::getName(model_.at(row), true) : QString();
}

// ---- empty state -----------------------------------------------------------------------------

M3u8EmptyWidget::M3u8EmptyWidget(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , title_(new QLabel(this))
    , diffusion_(new QLabel(this))
    , support_(new QLabel(this))
{
    setObjectName(QStringLiteral("m3u8Empty"));
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 200, 40, 0);
    column->setSpacing(12);
    NasTextStyles::style(palette.text, 20, 700).applyTo(title_);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    for (QLabel* line : {diffusion_, support_}) {
        NasTextStyles::style(palette.mutedText, 14).applyTo(line);
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    }
    column->addSpacing(24);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(46);
    chrome_ = new CardButton(QStringLiteral("download/icon_m3u8_chrome"), 32,
        [] { return nas_file_manager::t().onlineDownload().chromeVersion(); }, 14, QSize(208, 62), this);
    chrome_->setObjectName(QStringLiteral("m3u8Chrome"));
    edge_ = new CardButton(QStringLiteral("download/icon_m3u8_edge"), 32,
        [] { return nas_file_manager::t().onlineDownload().edgeVersion(); }, 14, QSize(208, 62), this);
    edge_->setObjectName(QStringLiteral("m3u8Edge"));
    connect(chrome_, &QAbstractButton::clicked, this, [this] { M3u8InstallCrxHelpWidget::show(context_.dialogs); });
    connect(edge_, &QAbstractButton::clicked, this, [] {
        const std::optional<QUrl> listing = ExtensionAddresses::edgeStore();
        if (!listing || !SystemOpen::openUrl(*listing)) {
            Log::e(QStringLiteral("Could not launch url"));
        }
    });
    buttons->addStretch(1);
    buttons->addWidget(chrome_);
    buttons->addWidget(edge_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    retranslate();
}

void M3u8EmptyWidget::retranslate()
{
    const auto& t = nas_file_manager::t();
    title_->setText(t.onlineDownload().webBrowserProfessional());
    diffusion_->setText(t.onlineDownload().browserDiffusion());
    support_->setText(t.onlineDownload().currentSupport());
}

void M3u8EmptyWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

// ---- tabs ------------------------------------------------------------------------------------

M3u8ListTab::M3u8ListTab(const PageContext& context, std::shared_ptr<DownloadSdk> controller, bool finished, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , controller_(std::move(controller))
    , finished_(finished)
{
    M3u8TaskModel& rows = model();
    auto* delegate = new M3u8RowDelegate(rows, finished_);
    auto* header = new DownloadTableHeader(M3u8RowDelegate::columnsOf(finished_),
        [finished = finished_] { return M3u8RowDelegate::headerTitles(finished); });
    table_ = new DownloadTable(&rows, delegate, header, new M3u8EmptyWidget(context_), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(table_);
    connect(delegate, &DownloadTableDelegate::actionPressed, this, &M3u8ListTab::runAction);
}

M3u8ListTab::~M3u8ListTab() = default;

M3u8TaskModel& M3u8ListTab::model() const
{
    return finished_ ? controller_->m3u8CompletedList : controller_->m3u8ActiveList;
}

void M3u8ListTab::openTab()
{
    if (session_) {
        return;
    }
    session_ = std::make_unique<M3u8TabSession>(controller_, finished_);
    session_->loading.bind(this, [this] { table_->setLoading(session_ && session_->loading.value()); });
    session_->loadData();
}

void M3u8ListTab::closeTab()
{
    session_.reset();
    table_->setLoading(false);
}

void M3u8ListTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        openTab();
    }
}

void M3u8ListTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        closeTab();
    }
}

QCoro::Task<> M3u8ListTab::removeTask(int row)
{
    const M3u8Task task = model().at(row);
    const PageGuard alive {this, controller_.get()};
    // In progress the close request goes alone: there is no finished file to remove yet.
    QCoro::Task<std::optional<bool>> asking = delete_dialogs::showCommonDialog(context_.dialogs, finished_);
    const std::optional<bool> deleteFile = co_await std::move(asking);
    if (!alive || !deleteFile) {
        co_return;
    }
    Log::i(QStringLiteral("m3u8 delete, the file too: ") + (*deleteFile ? QStringLiteral("yes") : QStringLiteral("no")));
    if (finished_) {
        QCoro::Task<DownloadSdk::DeleteOutcome> deleting = controller_->deleteM3u8Task(task, *deleteFile);
        co_await std::move(deleting);
    } else {
        QCoro::Task<bool> closing = controller_->closeM3u8Task(task);
        co_await std::move(closing);
    }
    delete_dialogs::deleteNas().set(false);
}

void M3u8ListTab::runAction(int row, int action)
{
    const M3u8TaskModel& rows = model();
    if (row < 0 || row >= rows.rowCount()) {
        return;
    }
    const M3u8Task task = rows.at(row);
    switch (action) {
    case M3u8RowDelegate::start:
    case M3u8RowDelegate::retry:
        controller_->setM3u8Status(QStringLiteral("start"), task);
        break;
    case M3u8RowDelegate::pause:
        controller_->setM3u8Status(QStringLiteral("stop"), task);
        break;
    case M3u8RowDelegate::remove:
        removeTask(row);
        break;
    case M3u8RowDelegate::openFolder:
        if (context_.router != nullptr) {
            context_.router->push(QStringLiteral("/file"), {}, {{QStringLiteral("path"), DownloadSdk::m3u8FolderOf(task)}});
        }
        break;
    default:
        break;
    }
}

M3u8ActiveWidget::M3u8ActiveWidget(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent)
    : M3u8ListTab(context, std::move(controller), false, parent)
{
    setObjectName(QStringLiteral("m3u8ActiveWidget"));
}

M3u8CompletedWidget::M3u8CompletedWidget(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent)
    : M3u8ListTab(context, std::move(controller), true, parent)
{
    setObjectName(QStringLiteral("m3u8CompletedWidget"));
}
