/*
 * Lays out a title, a tab bar and a stack of folder trees, the device's tree first and the USB
 * partitions after it. trees_, pages_ and tabBar_ are filled in the same order, so one index means
 * the same tree in all three; adding to one without the others would break the switching and
 * tree(). All trees report to the same callback.
 */
#include "app/pages/folder_tree/folder_tree_tab.h"

#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

FolderTreeTab::FolderTreeTab(QStringList disabledPaths, FolderTreeView::Nodes rootFolders,
    std::function<void(std::shared_ptr<FolderModel>)> onSelected, QList<SdkFileUsbPart> usbPartList,
    FolderTreeView::Services services, QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel(this))
    , tabBar_(new QTabBar(this))
    , pages_(new QStackedWidget(this))
{
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    title_->setFont(NasTextStyles::font(16, 600));
    column->addWidget(title_);
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(true);
    tabBar_->setDrawBase(false);
    tabBar_->setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; padding: 6px 12px; border: none; }"
                                          "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; }")
                               .arg(cssColor(palette.secondaryText), cssColor(palette.accent)));
    column->addWidget(tabBar_);
    column->addWidget(pages_, 1);
    // Read before rootFolders is moved into the tree on the next line; without root folders the
    // tab's label is empty.
    const QString deviceLabel = rootFolders.isEmpty() ? QString() : rootFolders.front()->name;
    auto* device = new FolderTreeView(disabledPaths, std::move(rootFolders), onSelected, services, pages_);
    trees_.append(device);
    pages_->addWidget(device);
    tabBar_->addTab(deviceLabel);
    for (const SdkFileUsbPart& partition : usbPartList) {
        const QString label = partition.getString("label");
        auto* tree = new FolderTreeView(disabledPaths, {FolderModel::make(partition.getString("absolute_path"), label)},
            onSelected, services, pages_);
        trees_.append(tree);
        pages_->addWidget(tree);
        tabBar_->addTab(label);
    }
    // Connecting after the tabs are in place is enough, since the tab bar and the stack both start
    // at index 0 by themselves.
    connect(tabBar_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    title_->setText(appTexts(this).sharedProtocol().dlnaSelectFolderTitle());
}

FolderTreeView* FolderTreeTab::tree(int index) const
{
    // 0 is the device's tree and 1 the first USB partition's; an index outside the list, such as a
    // tab bar's -1 for no current tab, gives null.
    return index >= 0 && index < trees_.size() ? trees_.at(index) : nullptr;
}

void FolderTreeTab::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Only the title is a translated text. The tab labels are folder names and partition
        // labels, so they stay as they are.
        title_->setText(appTexts(this).sharedProtocol().dlnaSelectFolderTitle());
    }
    QWidget::changeEvent(event);
}
