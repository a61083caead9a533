/*
 * Builds the page that presents the browser extension: a header with a back button, a location
 * line, three cards with a button each, and a picture. The constructor lays it out once and
 * records each label with its text key; retranslate fills the labels in at the end of construction
 * and again on a language change. Two buttons open a store address and the third shows the
 * installation help. The back button and Escape both go through goBack.
 */
#include "app/pages/extent/browser_extension_page.h"

#include "app/pages/extent/extension_addresses.h"
#include "app/pages/extent/extent_pictures.h"
#include "app/pages/extent/m3u8_install_crx_help_widget.h"
#include "app/pages/widgets/top_header/top_header_widget.h"
#include "app/util/app_texts.h"
#include "app/util/system_open.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_parts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/min_size.h"
#include "nas_router/router.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A missing address and a failed launch end alike: one line in the log and nothing on the page.
void openAddress(const std::optional<QUrl>& address)
{
    if (!address || !SystemOpen::openUrl(*address)) {
        Log::e(QStringLiteral("Could not launch url"));
    }
}

} // namespace

BrowserExtensionPage::BrowserExtensionPage(const RouteContext& context, std::shared_ptr<UserRepository> users,
    std::shared_ptr<StrategyModel> strategy, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("browserExtensionPage"));
    const NasPalette& palette = NasPalette::current();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("browserExtensionContent"));
    // Without this a plain child widget would not paint the Window colour set below.
    content->setAutoFillBackground(true);
    QPalette white = content->palette();
    white.setColor(QPalette::Window, palette.surface);
    content->setPalette(white);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Creates a label still without text and records its key. The pointers in texts_ belong to
    // children of `content`, so they hold as long as that widget does.
    const auto label = [this, content](const QString& key, const TextStyle& style) {
        auto* text = new QLabel(content);
        style.applyTo(text);
        texts_.emplace_back(text, key);
        return text;
    };

    TopHeaderWidget::Options options;
    options.padding = QMargins(24, 12, 16, 8);
    options.leading = [this](int) -> QWidget* {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // translate returns the source text "Back" when no loaded translation has an entry for it.
        MyButton* back = dialog_parts::iconButton(QStringLiteral("login/icon_arrow_left"), 22,
            QCoreApplication::translate("QPlatformTheme", "Back"), [this] { goBack(); }, row);
        back->setObjectName(QStringLiteral("browserExtensionBack"));
        layout->addWidget(back);
        layout->addStretch(1);
        return row;
    };
    column->addWidget(new TopHeaderWidget(context_.page(), std::move(users), std::move(strategy), std::move(options), content));

    auto* location = new QHBoxLayout();
    location->setContentsMargins(24, 8, 24, 12);
    location->setSpacing(0);
    location->addWidget(label(QStringLiteral("mine.currentLocation"), NasTextStyles::style(palette.text, 16, 700)));
    location->addWidget(label(QStringLiteral("mine.browserExtension"), NasTextStyles::style(palette.text, 16, 700)));
    location->addStretch(1);
    column->addLayout(location);
    // A frame without a shape draws no line of its own; the divider is the filled background of a
    // strip one pixel high.
    auto* divider = new QFrame(content);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, palette.divider);
    divider->setPalette(line);
    column->addWidget(divider);
    // Shares the spare height with the stretch added after the row, which keeps the row midway
    // between divider and lower edge.
    column->addStretch(1);

    auto* row = new QHBoxLayout();
    row->setSpacing(20);
    row->addStretch(1);
    auto* block = new QVBoxLayout();
    block->setSpacing(0);
    block->addWidget(label(QStringLiteral("mine.toSaveWebPageLink"), NasTextStyles::style(palette.text, 22, 700)));
    block->addSpacing(25);
    auto* cards = new QHBoxLayout();
    cards->setSpacing(10);
    // What one card needs. `text` is a key for retranslate, while buttonLabel is a function,
    // because the button asks for its label again when the language changes.
    struct Card {
        QString icon;
        QString text;
        QString buttonIcon;
        std::function<QString()> buttonLabel;
        std::function<void()> action;
    };
    // buttons_ is filled in this order, and the index of cardButton depends on it. The store
    // addresses are looked up inside the click actions, so a setting changed while the page is
    // open counts at the next click.
    const std::vector<Card> catalogue {
        {QStringLiteral("other/icon_cloud_down"), QStringLiteral("mine.universalCloudDownload"),
            QStringLiteral("download/icon_m3u8_chrome"), [] { return QStringLiteral("Chrome"); },
            [] { openAddress(ExtensionAddresses::chromeStore()); }},
        {QStringLiteral("other/icon_16t"), QStringLiteral("mine.up16TBStorage"), QStringLiteral("download/icon_m3u8_edge"),
            [] { return QStringLiteral("Edge"); }, [] { openAddress(ExtensionAddresses::edgeStore()); }},
        {QStringLiteral("other/icon_video"), QStringLiteral("mine.lightningFastSave"),
            QStringLiteral("other/icon_offline_download"), [] { return nas_file_manager::t().mine().offlineInstall(); },
            [this] { M3u8InstallCrxHelpWidget::show(context_.dialogs); }},
    };
    for (const Card& card : catalogue) {
        auto* cardColumn = new QVBoxLayout();
        cardColumn->setSpacing(0);
        cardColumn->addWidget(new LoadAssetImage(card.icon, 55, 55, content, palette.accent), 0, Qt::AlignLeft);
        cardColumn->addSpacing(17);
        QLabel* text = label(card.text, NasTextStyles::style(palette.text, 16));
        // Word wrap needs a bounded width: a long translation grows downwards instead of pushing
        // the neighbouring cards aside.
        text->setFixedWidth(190);
        text->setWordWrap(true);
        cardColumn->addWidget(text);
        cardColumn->addSpacing(10);
        auto* button = new CardButton(card.buttonIcon, 32, card.buttonLabel, 12, QSize(180, 58), content);
        // With the page as context object the connection ends when the page is destroyed, so the
        // third action cannot run with a dangling `this`.
        connect(button, &QAbstractButton::clicked, this, card.action);
        buttons_.push_back(button);
        cardColumn->addWidget(button, 0, Qt::AlignLeft);
        // Takes up the height a card with a shorter text leaves over, so the icons stay level at
        // the top.
        cardColumn->addStretch(1);
        cards->addLayout(cardColumn);
    }
    block->addLayout(cards);
    row->addLayout(block);
    row->addWidget(new ExtentPicture(QStringLiteral("other/icon_pic_extent"), 350, 275, content), 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, 1380, 720, this));
    // Has to come after the last label is recorded; until then the labels are blank.
    retranslate();
}

PageFactory BrowserExtensionPage::factory()
{
    // Captures nothing: the repository and the strategy model are looked up when a page is made,
    // not when the factory is handed out. The page comes back without a parent.
    return [](const RouteContext& context) -> QWidget* {
        return new BrowserExtensionPage(context, UserRepository::instance(),
            WorkerContext::current().instances().find<StrategyModel>());
    };
}

void BrowserExtensionPage::retranslate()
{
    const auto& t = appTexts(this);
    // A key without a text leaves its label empty. The card buttons are not in this list, since
    // CardButton renews its own label on the same event.
    for (const auto& [text, key] : texts_) {
        text->setText(t[key].text().value_or(QString()));
    }
}

void BrowserExtensionPage::goBack()
{
    // Steps back in the router, and when back() returns false replaces the whole stack with
    // "/home", so the page can be left even then. Without a router nothing happens.
    Router* router = context_.router;
    if (router != nullptr && !router->back()) {
        router->replaceAll(QStringLiteral("/home"));
    }
}

void BrowserExtensionPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void BrowserExtensionPage::keyPressEvent(QKeyEvent* event)
{
    // Escape stops here; other keys go to QWidget, which ignores them so that a parent can handle
    // them.
    if (event->key() == Qt::Key_Escape) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}
