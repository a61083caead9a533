/*
 * Keeps a folder chooser as a stack of pages. The stacked widget owns the pages, pages_ lists them
 * weakly from the root to the visible one, and the breadcrumb shows the path of the last. Opening
 * a folder pushes a page and starts its loading; a breadcrumb click pops back to one already open.
 * The controller's currentPath, shared with the pages, is what OK returns and where New folder
 * works. OK, Cancel and the close icon all leave through finish, which ends with the owner
 * deleting the panel.
 */
#include "app/pages/widgets/file_dialogs/dialog_file_tree_widget.h"

#include "app/pages/widgets/file_dialogs/file_child_choose_view_page.h"
#include "app/pages/widgets/file_dialogs/file_choose_breadcrumb.h"
#include "app/pages/widgets/file_dialogs/file_choose_controller.h"
#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/log/log.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 48;

// The name is a fixed literal that does not follow the language. The path "/" is the same value
// that finish puts back into currentPath.
SdkFileItem rootItem()
{
    return SdkFileItem(nlohmann::ordered_json {{"absolute_path", "/"}, {"file_name", "根目录"}});
}

// Gives its button a fixed object name, so it suits one button per panel. The label is set later
// by retranslate.
MyButton* textButton(std::function<void()> pressed, QWidget* parent)
{
    MyButton::Options o;
    o.textColor = NasPalette::current().accent;
    o.onPressed = std::move(pressed);
    o.minWidth = 0;
    o.minHeight = kButtonHeight;
    auto* button = new MyButton(std::move(o), parent);
    button->setObjectName(QStringLiteral("newFolder"));
    return button;
}

} // namespace

// Members are initialised in the order of their declaration: controller_ reads services_.usbModel,
// so services_ must stay declared before it. The parameter itself has already been moved from.
DialogFileTreeWidget::DialogFileTreeWidget(QString titleKey, QSize size, Services services,
    std::function<void(std::optional<QString>)> close, QWidget* parent)
    : QFrame(parent)
    , titleKey_(std::move(titleKey))
    , services_(std::move(services))
    , close_(std::move(close))
    , controller_(new FileChooseController(services_.usbModel, this))
    , title_(file_dialog_parts::label({}, this, 18, 500, false))
    , breadcrumb_(new FileChooseBreadcrumb(this))
    , stack_(new QStackedWidget(this))
    , newFolder_(textButton([this] {
        auto making = newFolder();
        Q_UNUSED(making)
    }, this))
    , ok_(file_dialog_parts::accentButton({}, [this] { finish(controller_->currentPath.value()); }, this, kButtonWidth,
          kButtonHeight))
    , cancel_(file_dialog_parts::greyButton({}, [this] { finish(std::nullopt); }, this, kButtonWidth, kButtonHeight))
{
    setObjectName(QStringLiteral("dialogFileTree"));
    setStyleSheet(QStringLiteral("DialogFileTreeWidget { background: %1; border-radius: 10px; }")
                      .arg(cssColor(NasPalette::current().surface)));
    setFixedSize(size);
    title_->setObjectName(QStringLiteral("title"));
    ok_->setObjectName(QStringLiteral("ok"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 20, 18);
    column->setSpacing(12);
    auto* header = new QHBoxLayout();
    header->addWidget(title_, 1);
    header->addWidget(file_dialog_parts::closeIcon(22, [this] { finish(std::nullopt); }, this), 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(breadcrumb_);
    column->addWidget(stack_, 1);
    auto* footer = new QHBoxLayout();
    footer->setSpacing(12);
    footer->addStretch(1);
    footer->addWidget(newFolder_);
    footer->addWidget(ok_);
    footer->addWidget(cancel_);
    column->addLayout(footer);

    // popUntil moves only the pages and the breadcrumb, so the path that OK would return is set
    // here first.
    connect(breadcrumb_, &FileChooseBreadcrumb::folderClicked, this, [this](const QString& folder) {
        controller_->currentPath.set(folder);
        popUntil(folder);
    });
    // Puts in the root page, which popUntil never removes, so pages_ is not empty from here on.
    push(rootItem());
    retranslate();
}

DialogFileTreeWidget::~DialogFileTreeWidget() = default;

// Null before the first push, or when the last page was destroyed elsewhere and its QPointer has
// cleared itself.
FileChildChooseViewPage* DialogFileTreeWidget::currentPage() const
{
    return pages_.empty() ? nullptr : pages_.back().data();
}

void DialogFileTreeWidget::push(const SdkFileItem& folder)
{
    auto* page = new FileChildChooseViewPage(folder, *controller_, services_.listing, stack_);
    // Each page reports its opened folder back to the panel, which pushes the next page on top;
    // the pages do not open one another.
    connect(page, &FileChildChooseViewPage::folderOpened, this, &DialogFileTreeWidget::open);
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    pages_.emplace_back(page);
    breadcrumb_->setPath(folder.absolutePath());
    // The loading runs on after the handle is dropped, so the page is on show before its folders
    // have arrived.
    auto loading = page->reloadData();
    Q_UNUSED(loading)
}

void DialogFileTreeWidget::open(const SdkFileItem& folder)
{
    push(folder);
}

void DialogFileTreeWidget::popUntil(const QString& folder)
{
    // With "/", "/a" and "/a/b" open, asking for "/a" drops one page. A path that is not open
    // leaves only the root. The null test must come before the call to item(), and entries whose
    // page is gone are dropped as well.
    while (pages_.size() > 1 && (pages_.back() == nullptr || pages_.back()->item().absolutePath() != folder)) {
        if (FileChildChooseViewPage* top = pages_.back().data()) {
            // removeWidget leaves the page alive as a child of the stack, so it needs its own
            // delete; deleteLater puts that off until control is back in the event loop.
            stack_->removeWidget(top);
            top->deleteLater();
        }
        pages_.pop_back();
    }
    if (FileChildChooseViewPage* top = currentPage()) {
        stack_->setCurrentWidget(top);
        breadcrumb_->setPath(top->item().absolutePath());
    }
}

QCoro::Task<> DialogFileTreeWidget::newFolder()
{
    if (!services_.folderNew) {
        co_return;
    }
    const PageGuard alive {this};
    try {
        // The folder is read before the wait, so moving to another folder meanwhile does not
        // change where the new one is made.
        auto making = services_.folderNew(controller_->currentPath.value());
        const std::optional<QString> made = co_await std::move(making);
        // The panel may have been deleted during the wait; the toast and the texts below both need
        // it. The catch block needs no such test, as it uses no member.
        if (!alive) {
            co_return;
        }
        if (made.has_value() && services_.toast) {
            services_.toast(appTexts(this).mine().createdSuccessfully());
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("创建文件夹失败:") + QString::fromUtf8(error.what()));
    }
}

// The chosen path arrives by value, so the reset cannot change it: OK in "/a/b" sets currentPath
// to "/" and still hands over "/a/b". The reset must come before the close, which takes the
// controller with it.
void DialogFileTreeWidget::finish(std::optional<QString> chosen)
{
    controller_->currentPath.set(QStringLiteral("/"));
    // A local copy, because the callback deletes the panel, and close_ with it, while it is still
    // running.
    const auto close = close_;
    if (close) {
        close(std::move(chosen)); // deletes this panel
    }
}

void DialogFileTreeWidget::retranslate()
{
    // Texts only: the breadcrumb and the pages are not touched from here.
    const auto& texts = appTexts(this);
    title_->setText(texts[titleKey_].text().value_or(QString()));
    newFolder_->setLabel(texts.file().newFolder());
    ok_->setLabel(texts.common().ok());
    cancel_->setLabel(texts.common().cancel());
}

void DialogFileTreeWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QFrame::changeEvent(event);
}
