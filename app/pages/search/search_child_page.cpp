/*
 * Shows the search results and turns gestures on the rows into calls on SearchActions and
 * SearchSdk. The SDK holds the results and the selection: when either changes, followResults or
 * followSelection copies the new state into the model, the select-all box and the placeholder. A
 * tick on a row goes to the SDK and shows here once its notification comes back. Rows carry only
 * file entries, so resultOf finds the search record again by path before an action or a menu gets
 * it.
 */
#include "app/pages/search/search_child_page.h"

#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_context_menu.h"
#include "app/pages/file/file_entry_view.h"
#include "app/pages/file/file_list_item.h"
#include "app/pages/search/search_actions.h"
#include "app/pages/search/search_item_widget.h"
#include "app/pages/search/search_rules.h"
#include "app/pages/search/search_sdk.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QCheckBox>
#include <QCoro/QCoroCore>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// A width of 0 leaves the label free to stretch, which the name column uses; the other columns are
// fixed so that they stay over the values painted in the rows.
QLabel* title(QWidget* parent, int width, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setFont(NasTextStyles::font(14, 700));
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (width > 0) {
        label->setFixedWidth(width);
    }
    return label;
}

// The model takes plain file entries, so the results are copied into a list of that type; resultOf
// goes the other way.
QList<SdkFileItem> asEntries(const QList<SdkSearchFileItem>& results)
{
    QList<SdkFileItem> entries;
    entries.reserve(results.size());
    for (const SdkSearchFileItem& result : results) {
        entries.append(result);
    }
    return entries;
}
} // namespace

SearchChildPage::SearchChildPage(std::shared_ptr<SearchSdk> sdk, std::shared_ptr<SearchActions> actions,
    std::shared_ptr<ImageLoader> images, QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , actions_(std::move(actions))
    , images_(std::move(images))
    , model_(new FileEntryModel(this))
{
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("searchResultHeader"));
    header->setFixedHeight(48);
    header->setStyleSheet(QStringLiteral("#searchResultHeader { border-top: 1px solid %1; border-bottom: 1px solid %1; }")
                              .arg(cssColor(palette.hairline)));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(FileListItem::checkLeft, 0, FileListItem::rightPadding, 0);
    headerRow->setSpacing(0);
    selectAll_ = new QCheckBox(header);
    selectAll_->setTristate(true);
    // The header row starts at checkLeft, so this width puts the name title at nameLeft + iconSize
    // + 12, leaving the tick box and picture columns free before it.
    selectAll_->setFixedWidth(FileListItem::nameLeft - FileListItem::checkLeft + FileListItem::iconSize + 12);
    headerRow->addWidget(selectAll_);
    nameTitle_ = title(header, 0, Qt::AlignLeft);
    timeTitle_ = title(header, FileListItem::timeWidth, Qt::AlignHCenter);
    sizeTitle_ = title(header, FileListItem::sizeWidth, Qt::AlignRight);
    headerRow->addWidget(nameTitle_, 1);
    headerRow->addWidget(timeTitle_);
    headerRow->addWidget(sizeTitle_);
    column->addWidget(header);

    body_ = new QStackedWidget(this);
    // The paint context holds raw pointers: the model is a child of this page, and images_ keeps
    // the loader alive for as long as rows are painted.
    const FileItemPaintContext paint {model_, nullptr, images_.get()};
    view_ = new FileEntryView(model_, paint, body_);
    // A view does not take ownership of its delegate, so the delegate gets the view as parent and
    // is deleted with it.
    view_->setItemDelegate(new SearchItemWidget(*sdk_, paint, view_));
    auto* empty = new QWidget(body_);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 200, 0, 0);
    placeholder_ = new QLabel(empty);
    placeholder_->setAlignment(Qt::AlignHCenter);
    placeholder_->setFont(NasTextStyles::font(14));
    QPalette colours = placeholder_->palette();
    colours.setColor(QPalette::WindowText, palette.secondaryText);
    placeholder_->setPalette(colours);
    emptyColumn->addWidget(placeholder_);
    emptyColumn->addStretch(1);
    // The order gives the pages their indexes, list 0 and placeholder 1, which followResults
    // switches between.
    body_->addWidget(view_);
    body_->addWidget(empty);
    column->addWidget(body_, 1);

    connect(view_, &FileEntryView::tapped, this, [this](int row, Qt::KeyboardModifiers) {
        if (const FileRow* shown = model_->rowAt(row)) {
            actions_->click(resultOf(*shown));
        }
    });
    connect(view_, &FileEntryView::checkPressed, this, [this](int row) {
        const FileRow* shown = model_->rowAt(row);
        // A row that can't be selected ignores the press, so it can't get into the selection this
        // way.
        if (shown != nullptr && shown->selectable) {
            sdk_->setSelected(shown->path, !sdk_->isSelected(shown->path));
        }
    });
    connect(view_, &FileEntryView::menuRequested, this, [this](int row, QPoint global, bool secondaryClick) {
        // The row is looked up after the menu call rather than before it, so no pointer into the
        // model is held across that call. Only a secondary click also makes the row the whole
        // selection, and system entries leave the selection as it was.
        openMenu(row, global);
        const FileRow* shown = model_->rowAt(row);
        if (secondaryClick && shown != nullptr && !shown->entry.isSystem()) {
            sdk_->selectOnly(shown->path);
        }
    });
    connect(view_, &FileEntryView::nearEnd, this, [this] {
        // Scrolling near the end during a refresh asks for nothing, so a further page isn't
        // requested while the list is being replaced.
        if (!sdk_->list().isRefreshing()) {
            QCoro::connect(sdk_->loadMore(), this, [] {});
        }
    });
    connect(actions_.get(), &SearchActions::entryChanged, this, [this](const QString& path) { model_->refresh(path); });
    // `clicked` comes from the user and not from setCheckState, so followSelection can set the box
    // without calling back into the SDK.
    connect(selectAll_, &QCheckBox::clicked, this, [this] { sdk_->tapSelectAll(); });
    connect(&sdk_->selectedPaths, &Observable::changed, this, &SearchChildPage::followSelection);
    // The query matters here although typing doesn't search: the placeholder's wording depends on
    // whether the field is empty.
    connect(&sdk_->query, &Observable::changed, this, &SearchChildPage::followResults);
    // The notifier unregisters itself when destroyed, so it is kept in a member; as a local it
    // would stop following the results at the end of the constructor.
    resultsNotifier_ = sdk_->list().bindableData().addNotifier([this] { followResults(); });
    retranslate();
    followResults();
}

SearchChildPage::~SearchChildPage() = default;

void SearchChildPage::followResults()
{
    model_->follow(asEntries(sdk_->searchList()));
    const bool empty = sdk_->list().getCount() == 0;
    body_->setCurrentIndex(empty ? 1 : 0);
    const auto& texts = appTexts(this).mine();
    placeholder_->setText(sdk_->query.value().isEmpty() ? texts.notSearchResult() : texts.noResultsFound());
    // The select-all state depends on the results as well as on the selected paths, so it is
    // worked out again after each change of the list.
    followSelection();
}

void SearchChildPage::followSelection()
{
    const QSignalBlocker quiet(selectAll_);
    switch (sdk_->selectAllState()) {
    case SearchSdk::SelectAll::none: selectAll_->setCheckState(Qt::Unchecked); break;
    case SearchSdk::SelectAll::partly: selectAll_->setCheckState(Qt::PartiallyChecked); break;
    case SearchSdk::SelectAll::all: selectAll_->setCheckState(Qt::Checked); break;
    }
    // The delegate asks the SDK for the selection while it paints and the model doesn't change
    // here, so without this call the old ticks would stay on screen.
    view_->viewport()->update();
}

SdkSearchFileItem SearchChildPage::resultOf(const FileRow& row) const
{
    // The record of the results, so that what the opener writes into it shows in the row.
    for (const SdkSearchFileItem& result : sdk_->searchList()) {
        if (result.absolutePath() == row.path) {
            return result;
        }
    }
    // The results no longer hold this path, for instance after a reload, so a record is built from
    // the JSON the row kept.
    return SdkSearchFileItem(row.entry.json());
}

void SearchChildPage::openMenu(int row, QPoint global)
{
    const FileRow* shown = model_->rowAt(row);
    if (shown == nullptr) {
        return;
    }
    // The result is copied by value, since `shown` points into the model and the menu's choice may
    // come after the rows have changed.
    const SdkSearchFileItem result = resultOf(*shown);
    const std::shared_ptr<SearchActions> actions = actions_;
    const QPointer<SearchChildPage> self(this);
    ContextMenu::showContextMenu(global, this,
        FileContextMenu::builder(actions_->menuRows(result),
            [self, actions, result](FileMenuRules::Row chosen) {
                // A choice made after the page is gone is dropped; the captured shared pointer
                // keeps the actions alive until then.
                if (self) {
                    QCoro::connect(actions->runRow(chosen, result), self.data(), [] {});
                }
            }),
        6, menuWidth);
}

void SearchChildPage::retranslate()
{
    const auto& texts = appTexts(this);
    nameTitle_->setText(texts.file().filename());
    timeTitle_->setText(texts.file().lastModifiedTime());
    sizeTitle_->setText(texts.file().sortSize());
    // The placeholder's text is set in followResults, so a language change has to pass through it
    // too.
    followResults();
}

void SearchChildPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
