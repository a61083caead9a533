/*
 * Builds the recycle bin page and keeps its widgets in step with a TrashViewModel, which holds the
 * entries and the ticks. Presses reach the model directly or as tasks run through start(), which
 * repaints the list when they end. Changes in the model come back through followSelection() for
 * the ticks and followList() for the rows. The constructor fills in services it was not given,
 * then makes the model, then rows_ on the model's list, then the widgets that use both.
 */
#include "app/pages/trash/trash_page.h"

#include "app/pages/file/file_edits.h"
#include "app/pages/file/file_events.h"
#include "nas_core/dialog/dialog_host.h"
#include "app/pages/file_lists/fill_button.h"
#include "app/pages/file_lists/list_file_manager.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/file_lists/list_rows_view.h"
#include "app/pages/file_lists/text_menu.h"
#include "app/pages/trash/trash_row_delegate.h"
#include "app/util/app_texts.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/min_size.h"
#include "nas_core/widgets/refresh_button_widget.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QCheckBox>
#include <QCoro/QCoroCore>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// A width of 0 leaves the label free to stretch; its text comes later, from retranslate().
QLabel* columnTitle(QWidget* parent, int width)
{
    auto* label = new QLabel(parent);
    label->setFont(NasTextStyles::font(14, 600));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, NasPalette::current().mutedText);
    label->setPalette(colours);
    if (width > 0) {
        label->setFixedWidth(width);
    }
    return label;
}
} // namespace

TrashPage::TrashPage(const RouteContext& context, QWidget* parent, Services services)
    : QWidget(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("trashPage"));
    ControllerRegistry& registry = controllersOf(context_);
    if (!services.model.restore) {
        edits_ = ListFileManager::create(context_, this).edits;
        // The page owns the edits and the callback has only a weak reference, so the model, which
        // the registry shares, does not keep them alive; once they are gone a restore ends without
        // doing anything.
        const std::weak_ptr<FileEdits> edits = edits_;
        services.model.restore = [edits](QList<qint64> ids) -> QCoro::Task<> {
            if (const auto alive = edits.lock()) {
                // The local alive holds the edits until the restore has ended, even if the page
                // goes meanwhile.
                auto restoring = alive->fileRestore(std::move(ids));
                co_await std::move(restoring);
            }
        };
    }
    // The two callbacks are a pair decided by showLoading alone: a caller that passes its own must
    // pass hideLoading too, and a hideLoading passed by itself is replaced.
    if (!services.model.showLoading) {
        services.model.showLoading = [](const QString& message) { DialogUtil::showCustomLoadingDialog(message); };
        services.model.hideLoading = [] { DialogUtil::dismissCustomLoadingDialog(); };
    }
    model_ = registry.put(std::make_shared<TrashViewModel>(std::move(services.model)));
    // rows_ reads the model's list, so model_ is set first; as the later member, rows_ is also
    // destroyed first.
    rows_ = std::make_unique<PagedListModel<SdkRecycleAllItem>>(model_->list());

    // The content.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 8, 24, 0);
    column->setSpacing(8);
    auto* actions = new QWidget(content);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(10);
    restore_ = new FillButton(QStringLiteral("mine/icon_recycle_restore"), QStringLiteral("mine/icon_white_recycle_restore"), actions);
    remove_ = new FillButton(QStringLiteral("mine/icon_recycle_del"), QStringLiteral("mine/icon_white_recycle_del"), actions);
    empty_ = new FillButton(QStringLiteral("mine/icon_trash"), QStringLiteral("mine/icon_white_trash"), actions);
    refresh_ = new RefreshButtonWidget([this] { start(model_->list().refresh()); }, actions);
    for (QWidget* button : std::initializer_list<QWidget*> {restore_, remove_, empty_, refresh_}) {
        actionRow->addWidget(button);
    }
    actionRow->addStretch(1);
    column->addWidget(actions);
    location_ = new QLabel(content);
    location_->setFont(NasTextStyles::font(14));
    retention_ = new QLabel(content);
    retention_->setTextFormat(Qt::RichText);
    retention_->setFont(NasTextStyles::font(13));
    column->addWidget(location_);
    column->addWidget(retention_);
    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(NasPalette::current().divider)));
    column->addWidget(divider);
    auto* header = new QWidget(content);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(TrashRowDelegate::checkLeft, 0, TrashRowDelegate::rightPadding, 0);
    headerRow->setSpacing(0);
    selectAll_ = new QCheckBox(header);
    selectAll_->setTristate(true);
    selectAll_->setFixedWidth(TrashRowDelegate::nameLeft - TrashRowDelegate::checkLeft);
    headerRow->addWidget(selectAll_);
    // 0 marks the name column, which gets the stretch and takes what the four fixed ones leave.
    // The order must match the titles in retranslate().
    for (const int width : {0, TrashRowDelegate::pathWidth, TrashRowDelegate::sizeWidth, TrashRowDelegate::dateWidth,
             TrashRowDelegate::daysWidth}) {
        QLabel* title = columnTitle(header, width);
        title->setWordWrap(true); // "Remaining retention days" takes two lines of its column
        columns_.append(title);
        headerRow->addWidget(title, width == 0 ? 1 : 0);
    }
    column->addWidget(header);
    body_ = new QStackedWidget(content);
    list_ = new ListRowsView(body_);
    list_->setModel(rows_.get());
    list_->setItemDelegate(new TrashRowDelegate(*model_, list_));
    // The emptied bin's picture, as the other lists show theirs.
    emptyState_ = new ListEmptyState(QStringLiteral("mine/icon_trash"), body_);
    emptyState_->setFixedHeight(400);
    body_->addWidget(list_);
    body_->addWidget(emptyState_);
    column->addWidget(body_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, minWidth, std::nullopt, this));

    connect(restore_, &QPushButton::clicked, this, [this] { start(model_->restoreSelected()); });
    connect(remove_, &QPushButton::clicked, this, [this] { start(model_->removeSelected(std::nullopt, true)); });
    connect(empty_, &QPushButton::clicked, this, [this] { start(model_->emptyTrash()); });
    connect(list_, &ListRowsView::rowPressed, this, &TrashPage::pressRow);
    connect(list_, &ListRowsView::nearEnd, this, [this] {
        if (model_->list().isLoaded.value()) {
            start(model_->list().loadMore());
        }
    });
    // QCheckBox has already moved on its own state when clicked arrives, so followSelection() puts
    // back what the model says, even if selectedIds reported no change.
    connect(selectAll_, &QCheckBox::clicked, this, [this] {
        model_->tapSelectAll();
        followSelection();
    });
    connect(&model_->selectedIds, &Observable::changed, this, &TrashPage::followSelection);
    connect(&model_->list().isLoaded, &Observable::changed, this, &TrashPage::followList);
    connect(rows_.get(), &QAbstractItemModel::rowsInserted, this, &TrashPage::followList);
    connect(rows_.get(), &QAbstractItemModel::rowsRemoved, this, &TrashPage::followList);
    refreshWhenShown(this, [this] { start(model_->list().refresh()); });
    const QPointer<TrashPage> self(this);
    events_ = NasEventBus::on([self](const NasEvent& event) {
        // A hidden page ignores the event, because showEvent() reloads the list when the page
        // returns.
        if (self && self->isVisible() && dynamic_cast<const FileRemoveEvent*>(&event) != nullptr) {
            self->start(self->model_->list().reloadLoaded());
        }
    });
    // The signals report later changes only, so texts, ticks and body are set once by hand, now
    // that the widgets exist.
    retranslate();
    followSelection();
    followList();
}

TrashPage::~TrashPage() = default;

void TrashPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return; // the window came back, the page was there all along
    }
    // The first showing refreshes (refreshWhenShown); every later one reloads what is loaded.
    if (shownBefore_) {
        start(model_->list().reloadLoaded());
    }
    shownBefore_ = true;
}

void TrashPage::start(QCoro::Task<> task)
{
    // With the page as context the end callback is not run once the page is destroyed, so list_ is
    // still there when it is used.
    QCoro::connect(std::move(task), this, [this] { list_->viewport()->update(); });
}

void TrashPage::pressRow(int row, QPoint inRow, Qt::MouseButton button, QPoint global)
{
    const QList<SdkRecycleAllItem> entries = model_->list().data();
    // A row number outside the list, such as -1 or a row that has gone since it was drawn, makes
    // the press do nothing.
    if (row < 0 || row >= entries.size()) {
        return;
    }
    // The menu's actions keep this id and not the row number, so a reload while the menu is open
    // cannot turn them on another entry.
    const qint64 id = entries.at(row).recycle_id();
    if (button == Qt::RightButton) {
        const auto& texts = appTexts(this);
        const bool chinese = nas_file_manager::LocaleSettings::currentLocale() == nas_file_manager::AppLocale::zhCn;
        ContextMenu::showContextMenu(global, this,
            textMenu({{texts.common().delete_(), [this, id] { start(model_->removeSelected(id, false)); }},
                {texts.mine().restore(), [this, id] { start(model_->restoreSelected(id)); }}}),
            6, chinese ? 75 : 100);
        model_->selectOnly(id);
        return;
    }
    Q_UNUSED(inRow) // a tap anywhere on the row ticks it
    if (button == Qt::LeftButton) {
        model_->setSelected(id, !model_->isSelected(id));
    }
}

void TrashPage::followSelection()
{
    const bool any = !model_->selectedIds.value().isEmpty();
    restore_->setVisible(any);
    remove_->setVisible(any);
    // setCheckState() would send the box's state signals; they are held back because this write
    // follows the model and is no press by the user.
    const QSignalBlocker quiet(selectAll_);
    switch (model_->selectAllState()) {
    case TrashViewModel::SelectAll::none: selectAll_->setCheckState(Qt::Unchecked); break;
    case TrashViewModel::SelectAll::partly: selectAll_->setCheckState(Qt::PartiallyChecked); break;
    case TrashViewModel::SelectAll::all: selectAll_->setCheckState(Qt::Checked); break;
    }
    // The delegate is given the model for its painting, and a tick changes no entry in the list,
    // so the view has to be told to repaint.
    list_->viewport()->update();
}

void TrashPage::followList()
{
    // Before the first load has ended a count of 0 does not mean an empty bin, so the list stays
    // in front until isLoaded holds.
    const bool empty = model_->list().isLoaded.value() && model_->list().getCount() == 0;
    body_->setCurrentWidget(empty ? static_cast<QWidget*>(emptyState_) : list_);
    // Rows that come or go can change whether all are ticked, so the select-all box is set again.
    followSelection();
}

void TrashPage::retranslate()
{
    const auto& texts = appTexts(this);
    restore_->setText(texts.mine().restore());
    remove_->setText(texts.mine().permanentDeletion());
    empty_->setText(texts.mine().emptyRecycleBin());
    for (FillButton* button : {restore_, remove_, empty_}) {
        // Another language gives the text another width, so the layout is told to ask for the
        // button's size again.
        button->updateGeometry();
    }
    location_->setText(texts.mine().currentLocation() + texts.mine().recycleBin());
    const NasPalette& palette = NasPalette::current();
    // The label shows rich text, so the translations are escaped. The four values go in by one
    // arg() call, which does not search the inserted texts for markers: a %1 inside a translation
    // stays as it is.
    retention_->setText(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
                            .arg(cssColor(palette.secondaryText), texts.mine().recycleBin90Days().toHtmlEscaped(),
                                cssColor(palette.danger), texts.mine().permanentlyDeleted().toHtmlEscaped()));
    const QStringList titles {texts.file().filename(), texts.file().originalPath(), texts.file().sortSize(),
        texts.file().deleteDate(), texts.file().remainingRetentionDays()};
    // Title i goes to column i; the double bound keeps the index valid in both lists if their
    // lengths ever differ.
    for (qsizetype i = 0; i < columns_.size() && i < titles.size(); ++i) {
        columns_[i]->setText(titles.at(i));
    }
    emptyState_->setText(texts.mine().noDeletedContentAvailable());
}

void TrashPage::changeEvent(QEvent* event)
{
    // Texts set by code do not follow a language change by themselves, so they are written anew.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
