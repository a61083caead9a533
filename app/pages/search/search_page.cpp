/*
 * Assembles the search page and connects its parts. The constructor goes in order of need: the SDK
 * from the registry, the file manager's services, the actions built on both, then the header and
 * the results that use them. Typed text is copied into the SDK's query, but only Enter starts a
 * search through submit. The selection bar runs its actions through SearchActions, and file events
 * on the bus reload the results.
 */
#include "app/pages/search/search_page.h"

#include "app/pages/file/file_edits.h"
#include "app/pages/file/file_events.h"
#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_transfers.h"
#include "app/pages/file_lists/list_file_manager.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/search/search_actions.h"
#include "app/pages/search/search_child_page.h"
#include "app/pages/search/search_function_widget.h"
#include "app/pages/search/search_sdk.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "app/image_loader/image_loader.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/min_size.h"
#include "nas_router/router.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QCoro/QCoroCore>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

SearchPage::SearchPage(const RouteContext& context, QWidget* parent, Services services)
    : QWidget(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("searchPage"));
    const NasPalette& palette = NasPalette::current();
    setAutoFillBackground(true);
    QPalette background = this->palette();
    background.setColor(QPalette::Window, palette.surface);
    setPalette(background);
    ControllerRegistry& registry = controllersOf(context_);
    // An SDK already in the registry is used again, so a page opened later finds the query and
    // results that it still holds; only when there is none is a new one registered.
    sdk_ = registry.find<SearchSdk>();
    if (sdk_ == nullptr) {
        sdk_ = registry.put(std::make_shared<SearchSdk>());
    }
    const ListFileManager files = ListFileManager::create(context_, this, services.dialogs);
    dialogs_ = files.dialogs;
    operations_ = files.operations;
    edits_ = files.edits;
    transfers_ = files.transfers;
    SearchActions::Services actionServices;
    actionServices.prompts = dialogs_;
    actionServices.operations = operations_;
    actionServices.edits = edits_;
    actionServices.transfers = transfers_;
    actionServices.openPreview = std::move(services.openPreview);
    // The two dialog callbacks lock this pointer on each call and do nothing once the dialogs are
    // gone.
    const std::weak_ptr<FileDialogs> weakDialogs = dialogs_;
    actionServices.showDetails = [weakDialogs](const SdkFileItem& entry) {
        if (const auto shown = weakDialogs.lock()) {
            shown->showFileDetail(entry);
        }
    };
    actionServices.toast = [weakDialogs](const QString& text) {
        if (const auto shown = weakDialogs.lock()) {
            shown->toast(text, std::chrono::milliseconds(1500));
        }
    };
    // A preview passed in by the caller wins; only an empty one is replaced by the file manager's.
    if (!actionServices.openPreview) {
        const PageContext where = context_;
        // The context and the file services are captured by value, because `files` is a local of
        // this constructor while the callback runs later.
        actionServices.openPreview = [where, files](QList<SdkFileItem> list, int index) {
            files.openPreview(where, std::move(list), index);
        };
    }
    actionServices.openDocument = std::move(services.openDocument);
    // The pointer turns null when the router is destroyed, so a late navigation request is dropped
    // instead of reaching a dead object.
    const QPointer<Router> router(context_.router);
    actionServices.openFolder = [router](QString path) {
        if (router) {
            router->push(QStringLiteral("/file"), {}, {{QStringLiteral("path"), path}});
        }
    };
    actionServices.openRoute = [router](QString route, QVariant arguments) {
        if (router) {
            router->push(route, arguments);
        }
    };
    // The services are moved from here, so each of their callbacks has to be set above this line.
    // The page and the result list share this one object.
    actions_ = std::make_shared<SearchActions>(sdk_, std::move(actionServices));

    // The header row: back, the search box, the selection bar.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(content);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 24, 12);
    row->setSpacing(12);
    back_ = new QToolButton(header);
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("common/icon_arrow_left"), QSize(20, 20), devicePixelRatioF(), palette.text)));
    back_->setIconSize(QSize(20, 20));
    row->addWidget(back_);
    auto* box = new QWidget(header);
    box->setObjectName(QStringLiteral("searchBox"));
    box->setFixedSize(300, 38);
    box->setStyleSheet(QStringLiteral("#searchBox { background: %1; border-radius: 19px; }").arg(cssColor(palette.surfaceMuted)));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(14, 0, 10, 0);
    boxRow->setSpacing(6);
    boxRow->addWidget(new LoadAssetImage(QStringLiteral("file/icon_search_file"), 16, 16, box));
    field_ = new QLineEdit(box);
    field_->setFrame(false);
    field_->setFont(NasTextStyles::font(14));
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(cssColor(palette.text)));
    boxRow->addWidget(field_, 1);
    clear_ = new QToolButton(box);
    clear_->setAutoRaise(true);
    clear_->setText(QStringLiteral("×"));
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; font-size: 16px; }").arg(cssColor(palette.secondaryText)));
    boxRow->addWidget(clear_);
    row->addWidget(box);
    // Each press starts the action as a coroutine with the page as context. `actions_` is read at
    // the time of the press, so it must be set before the bar can be used.
    bar_ = new SearchFunctionWidget(*sdk_, [this](SearchAction action) {
        QCoro::connect(actions_->runBar(action), this, [] {});
    }, header);
    row->addWidget(bar_, 1);
    column->addWidget(header);
    results_ = new SearchChildPage(sdk_, actions_, ImageLoader::current(), content);
    column->addWidget(results_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, minWidth, std::nullopt, this));

    // The field: the last query comes back; every change is copied; Enter searches.
    if (!sdk_->query.value().isEmpty()) {
        // This comes before textChanged is connected, so putting the text back doesn't write the
        // query again. For the same reason the clear button's visibility is set by hand below.
        field_->setText(sdk_->query.value());
    }
    clear_->setVisible(!field_->text().isEmpty());
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        // This only records what is typed. The placeholder of the result list follows it at once,
        // while the highlighting in the rows follows the submitted query.
        sdk_->query.set(text);
    });
    connect(field_, &QLineEdit::returnPressed, this, &SearchPage::submit);
    connect(clear_, &QToolButton::clicked, this, [this] {
        sdk_->reset();
        // Clearing the field emits textChanged, which sets the query to empty and hides the clear
        // button, so neither is done here.
        field_->clear();
        sdk_->clearSelection();
    });
    connect(back_, &QToolButton::clicked, this, &SearchPage::goBack);
    // The bus handler captures the SDK weakly and not the page, so it doesn't keep the SDK alive
    // and finds null once it is gone.
    const std::weak_ptr<SearchSdk> weakSdk = sdk_;
    events_ = NasEventBus::on([weakSdk](const NasEvent& event) {
        // A cast to an event type that doesn't match gives null, so only creating, copying, moving
        // or removing files and folders leads to a reload; other events on the bus are ignored.
        const bool changesResults = dynamic_cast<const FolderCreateEvent*>(&event) != nullptr
            || dynamic_cast<const FileCopyEvent*>(&event) != nullptr || dynamic_cast<const FileMoveEvent*>(&event) != nullptr
            || dynamic_cast<const FileRemoveEvent*>(&event) != nullptr;
        if (const auto sdk = weakSdk.lock(); changesResults && sdk != nullptr) {
            // The SDK is the context here, not the page, as the reload belongs to the shared
            // results.
            QCoro::connect(sdk->reloadAll(), sdk.get(), [] {});
        }
    });
    retranslate();
    field_->setFocus();
}

SearchPage::~SearchPage() = default;

PageFactory SearchPage::factory()
{
    // Only the context is passed, so the parent and the services take their default arguments.
    return [](const RouteContext& context) -> QWidget* { return new SearchPage(context); };
}

void SearchPage::submit()
{
    // The text is taken from the field itself, so the search runs on exactly what is shown there.
    QCoro::connect(sdk_->submit(field_->text()), this, [] {});
}

void SearchPage::goBack()
{
    Router* router = context_.router;
    // back() returning false means it did not go back, for instance when the page was opened
    // first; the home page then replaces the routes so that the button still leads somewhere.
    // Without a router nothing happens.
    if (router != nullptr && !router->back()) {
        router->replaceAll(QStringLiteral("/home"));
    }
}

// Only the field's hint is set here; the selection bar and the result list handle the language
// change in their own changeEvent.
void SearchPage::retranslate() { field_->setPlaceholderText(appTexts(this).mine().enterSearch()); }

void SearchPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
