/*
 * Draws a folder tree as one flat column of row widgets, made anew from the shared FolderModel
 * nodes by rebuild. A click on an arrow, a row or "More" goes to toggle, selectDir or loadMore;
 * these change the nodes or start runLoad, which asks the TreeViewModel for a page, and rebuild
 * then draws the result. Expansion, paging, loading and highlight live in the nodes and not in the
 * widgets, so rows can be thrown away at any time. The nodes may outlive this view, so flags set
 * on them must be put back even when the view has gone.
 */
#include "app/pages/folder_tree/folder_tree_view.h"

#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QCoro/QCoroCore>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int indent = 20;
} // namespace

// The model copies its fetch function from services_, not from the parameter, which has been moved
// from by then. Members are initialised in the order the class declares them, so services_ must
// stay declared before model_.
FolderTreeView::FolderTreeView(QStringList disabledPaths, Nodes rootFolders,
    std::function<void(std::shared_ptr<FolderModel>)> onSelected, Services services, QWidget* parent)
    : QWidget(parent)
    , disabledPaths_(std::move(disabledPaths))
    , roots_(std::move(rootFolders))
    , onSelected_(std::move(onSelected))
    , services_(std::move(services))
    , model_(services_.fetch)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    rows_ = new QWidget;
    scroll->setWidget(rows_);
    column->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const NasPalette& palette = NasPalette::current();
    cancel_ = new QPushButton(this);
    cancel_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px;"
                                          " padding: 6px 20px; }")
                               .arg(cssColor(palette.surface), cssColor(palette.text), cssColor(palette.border)));
    ok_ = new QPushButton(this);
    ok_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px; padding: 6px 20px; }")
                           .arg(cssColor(palette.accent), cssColor(palette.onAccent)));
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    column->addLayout(buttons);
    // The nodes may be shown again by a later view, so the highlight is taken off them before
    // closing.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        model_.resetSelection(roots_);
        if (services_.close) {
            services_.close();
        }
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The local pointer keeps the chosen node alive through the callback. With nothing chosen
        // it is null, and Ok just closes.
        const std::shared_ptr<FolderModel> chosen = model_.selectedFolder();
        if (chosen != nullptr && onSelected_) {
            onSelected_(chosen);
        }
        if (services_.close) {
            services_.close();
        }
    });
    // Nodes kept from an earlier opening may still be highlighted while this view's model starts
    // with no choice. Clearing them before the first rebuild makes the two agree.
    model_.resetSelection(roots_);
    retranslate();
    rebuild();
    // Runs from the event loop, after the constructor has returned; with the view as context the
    // call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, &FolderTreeView::expandFirstLevel);
}

void FolderTreeView::expandFirstLevel()
{
    if (firstLevelOpened_) {
        return;
    }
    firstLevelOpened_ = true;
    for (const auto& root : roots_) {
        if (!root->isExpanded) {
            root->isExpanded = true;
            break;
        }
    }
    rebuild();
    // The root to load is sought apart from the one just opened. With A open but empty and B
    // closed, B is opened above and A is loaded here.
    for (const auto& root : roots_) {
        if (root->children.isEmpty() && !root->isLoading && !root->isAllLoaded) {
            loadFolderChildren(root, true);
            break;
        }
    }
}

// The rebuild comes first, so the arrow turns before any request starts. Only an opened node
// without children is loaded, and isAllLoaded keeps a folder known to be empty from being asked
// for at each opening.
void FolderTreeView::toggle(const std::shared_ptr<FolderModel>& node)
{
    node->isExpanded = !node->isExpanded;
    rebuild();
    if (node->isExpanded && node->children.isEmpty() && !node->isLoading && !node->isAllLoaded) {
        loadFolderChildren(node, true);
    }
}

void FolderTreeView::selectDir(const std::shared_ptr<FolderModel>& node)
{
    // A greyed row still receives clicks, so the refusal has to happen here. value(0) gives a null
    // pointer when there are no roots.
    if (TreeViewModel::isDisabled(*node, disabledPaths_, roots_.value(0))) {
        return;
    }
    model_.selectDir(node);
    rebuild();
}

void FolderTreeView::loadFolderChildren(std::shared_ptr<FolderModel> node, bool reset)
{
    if (node->isLoading) {
        return;
    }
    // The coroutine takes its own share of the node and so keeps it alive during the request. It
    // starts running at once, so isLoading is set before another click can arrive. The callback is
    // empty because runLoad redraws by itself.
    QCoro::connect(runLoad(std::move(node), reset), this, [] {});
}

QCoro::Task<> FolderTreeView::runLoad(std::shared_ptr<FolderModel> node, bool reset)
{
    const PageGuard guard {this};
    node->isLoading = true;
    // The model resets the node too, but only after the rebuild below; without this the old
    // children would still be drawn while the first page loads.
    if (reset) {
        node->page = 0;
        node->children = {};
        node->isAllLoaded = false;
    }
    rebuild();
    auto loading = model_.loadChildrenForFolder(node, reset);
    co_await std::move(loading); // a refusal shows nothing: "More" stays to try again
    // Cleared before the guard is asked, since the node may live on without this view. Left set,
    // it would make loadFolderChildren refuse the node in the next view.
    node->isLoading = false;
    if (guard) {
        rebuild();
    }
}

void FolderTreeView::rebuild()
{
    // A widget accepts a new layout only once the old one is gone. Deleting the layout leaves its
    // row widgets alive, so the loop below retires them.
    delete rows_->layout();
    // This may run inside the click signal of one of these rows, so they are deleted later and not
    // on the spot. Until then they are still children of rows_, and the "stale" mark tells them
    // from the new ones.
    for (QWidget* child : rows_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setProperty("stale", true);
        child->deleteLater();
        child->hide();
    }
    auto* column = new QVBoxLayout(rows_);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    for (const auto& root : roots_) {
        addRows(column, root, 0);
    }
    column->addStretch(1);
    // Shown now, not on the layout's next pass: the tree never shows a frame without its rows.
    for (QWidget* child : rows_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property("stale").toBool()) {
            continue;
        }
        child->show();
    }
}

// Adds the node's own row, then its children by recursion, then "More" or the loading mark, so the
// column reads in depth-first order. Both of those start at (depth + 1) * indent + 8: 28 pixels
// under a root, 48 one level down.
void FolderTreeView::addRows(QVBoxLayout* column, const std::shared_ptr<FolderModel>& node, int depth)
{
    // Bounds the recursion: depths 0 to 64 are drawn, anything deeper is left out.
    if (depth > 64) {
        return;
    }
    const NasPalette& palette = NasPalette::current();
    const bool disabled = TreeViewModel::isDisabled(*node, disabledPaths_, roots_.value(0));
    auto* row = new QPushButton(rows_);
    row->setObjectName(QStringLiteral("folderRow"));
    row->setProperty("path", node->path);
    row->setFlat(true);
    row->setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    row->setFixedHeight(36);
    row->setStyleSheet(QStringLiteral("QPushButton#folderRow { border: none; text-align: left; background: %1; }")
                           .arg(node->isSelected ? cssColor(palette.accentTint) : QStringLiteral("transparent")));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(depth * indent, 0, 8, 0);
    line->setSpacing(6);
    // The arrow is a button inside the row's button and takes its own clicks, so opening a folder
    // does not also select it.
    auto* arrow = new QToolButton(row);
    arrow->setAutoRaise(true);
    arrow->setIcon(QIcon(AssetLoader::pixmap(node->isExpanded ? QStringLiteral("file/ic_arrow_drop_down") : QStringLiteral("file/ic_arrow_right"),
        QSize(16, 16), devicePixelRatioF())));
    line->addWidget(arrow);
    line->addWidget(new LoadAssetImage(node->isExpanded ? QStringLiteral("file/ic_expand_folder") : QStringLiteral("file/ic_collapse_folder"),
        20, 20, row));
    auto* name = new QLabel(node->name, row);
    QPalette colours = name->palette();
    colours.setColor(QPalette::WindowText, disabled ? palette.placeholder : palette.text);
    name->setPalette(colours);
    line->addWidget(name, 1);
    column->addWidget(row);
    // A reload replaces a node's children while their old rows still await deletion. A weak
    // pointer lets such a row do nothing and keeps no dropped node alive.
    const std::weak_ptr<FolderModel> weak = node;
    connect(arrow, &QToolButton::clicked, this, [this, weak] {
        if (const auto alive = weak.lock()) {
            toggle(alive);
        }
    });
    connect(row, &QPushButton::clicked, this, [this, weak] {
        if (const auto alive = weak.lock()) {
            selectDir(alive);
        }
    });
    if (!node->isExpanded) {
        return;
    }
    for (const auto& child : node->children) {
        addRows(column, child, depth + 1);
    }
    if (!node->isAllLoaded && !node->isLoading) {
        auto* more = new QPushButton(QStringLiteral("More"), rows_);
        more->setObjectName(QStringLiteral("folderMore"));
        more->setFlat(true);
        more->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; padding-left: %2px; }")
                                .arg(cssColor(palette.accent))
                                .arg((depth + 1) * indent + 8));
        connect(more, &QPushButton::clicked, this, [this, weak] {
            if (const auto alive = weak.lock()) {
                loadMore(alive);
            }
        });
        column->addWidget(more);
    }
    if (node->isLoading) {
        auto* spinner = new QLabel(QStringLiteral("…"), rows_);
        spinner->setObjectName(QStringLiteral("folderLoading"));
        spinner->setContentsMargins((depth + 1) * indent + 8, 0, 0, 0);
        column->addWidget(spinner);
    }
}

void FolderTreeView::retranslate()
{
    const auto& texts = appTexts(this).sharedProtocol();
    cancel_->setText(texts.dlnaCancel());
    ok_->setText(texts.dlnaOk());
}

void FolderTreeView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
