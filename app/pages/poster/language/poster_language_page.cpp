/*
 * Lets the user choose the scraping language from a menu anchored below a box, and shows notes on
 * the choice. The box is drawn from the switch holder's value, so a pick does not change it
 * directly: the pick goes to the SDK object, which writes to the device and reloads the holder,
 * and a notifier then redraws the box. The menu and toasts live on the dialog overlay rather than
 * in the page, so callbacks that can come late check that the page still exists. Texts are set in
 * retranslate(), which also redraws the box.
 */
#include "app/pages/poster/language/poster_language_page.h"

#include "app/pages/poster/help_page.h"
#include "app/pages/poster/language/poster_language_sdk.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_sdk/model/strategy_model.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace {

const nas_file_manager::Translations& texts()
{
    return nas_file_manager::t();
}

// Without a switch holder the language counts as "CN", so the box and the menu's mark still agree.
QString currentCode(const PosterLanguageSdk& sdk)
{
    return sdk.strategy() != nullptr ? sdk.strategy()->movieWallLanguage() : QStringLiteral("CN");
}

// The notes mark their stressed words with "**" pairs.
QString stressed(const QString& text)
{
    // The split puts stressed text at odd positions: "a **b** c" gives "a ", "b", " c", and only
    // part 1 becomes bold. In "a **b" the odd part is also the last, so the unpaired mark is
    // dropped and "b" stays plain.
    const QStringList parts = text.split(QStringLiteral("**"));
    QString html;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Escaped before the tags are added, because the labels read their text as rich text and a
        // "<" in a translation would be taken for markup.
        const QString escaped = parts.at(i).toHtmlEscaped();
        html += i % 2 == 1 && i + 1 < parts.size() ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>") : escaped;
    }
    return html;
}

QLabel* noteLabel(QWidget* parent, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setMaximumWidth(720);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(cssColor(colour)));
    return label;
}

} // namespace

PageFactory PosterLanguagePage::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        return new PosterLanguagePage(context, std::make_shared<PosterLanguageSdk>(PosterLanguageSdk::defaultServices()));
    };
}

PosterLanguagePage::PosterLanguagePage(const RouteContext& context, std::shared_ptr<PosterLanguageSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , dialogs_(context.dialogs)
    , sdk_(std::move(sdk))
{
    setObjectName(QStringLiteral("PosterLanguagePage"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, NasPalette::current().posterBackground);
    setPalette(background);
    const NasPalette& colours = NasPalette::current();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(50, 40, 50, 40);
    auto* top = new QHBoxLayout();
    top->addWidget(backWidget(context_, this));
    title_ = new QLabel(this);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; background: transparent;").arg(cssColor(colours.onPlayer)));
    top->addWidget(title_);
    top->addStretch();
    column->addLayout(top);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(colours.posterPanel)));
    column->addSpacing(12);
    column->addWidget(divider);
    column->addSpacing(28);

    box_ = new QPushButton(this);
    box_->setObjectName(QStringLiteral("languageBox"));
    box_->setFixedSize(450, 45);
    box_->setCursor(Qt::PointingHandCursor);
    // Puts the icon to the right of the text, where the arrow of a drop-down is expected.
    box_->setLayoutDirection(Qt::RightToLeft);
    box_->setIconSize(QSize(16, 16));
    box_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 16px; color: %1; font-size: 15px; "
                                       "background: %2; border: 1px solid %3; border-radius: 8px; }")
                            .arg(cssColor(colours.onPlayer), cssColor(colours.posterPanel), cssColor(colours.posterHover)));
    // AlignAbsolute is needed because the box's own right-to-left direction would mirror AlignLeft
    // and move it to the right edge.
    column->addWidget(box_, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    column->addSpacing(18);
    defaultInfo_ = noteLabel(this, colours.mutedText);
    stepOne_ = noteLabel(this, colours.mutedText);
    note_ = noteLabel(this, colours.mutedText);
    stepTwo_ = noteLabel(this, colours.danger);
    stepThree_ = noteLabel(this, colours.mutedText);
    for (QLabel* label : {defaultInfo_, stepOne_, note_, stepTwo_, stepThree_}) {
        column->addWidget(label);
    }
    column->addStretch();

    connect(box_, &QPushButton::clicked, this, &PosterLanguagePage::openMenu);
    if (sdk_->strategy() != nullptr) {
        // The notifier must be kept in the member: destroying it ends the subscription. It reports
        // later changes only, so the first drawing comes from retranslate() below.
        languageNotifier_ = sdk_->strategy()->bindableMovieWallLanguage().addNotifier([this] { renderBox(); });
        // Switches never read (a sign-in that did not load them) would show the default as the device's.
        if (!sdk_->strategy()->mergedMap()) {
            // Not awaited: if the load changes the language, the notifier above redraws the box.
            auto loading = sdk_->strategy()->loadData();
            (void)loading;
        }
    }
    retranslate();
}

PosterLanguagePage::~PosterLanguagePage()
{
    // The menu belongs to the overlay and would stay open after the page. The QPointer is used
    // here, not context_.dialogs, since the overlay may have been destroyed first.
    if (dialogs_ != nullptr) {
        dialogs_->close(menuTag);
    }
}

void PosterLanguagePage::renderBox()
{
    const QString code = currentCode(*sdk_);
    // Any code other than "CN" is shown as English, while the menu marks an entry only on an exact
    // match.
    box_->setText(code == QLatin1String("CN") ? texts().poster().chinese() : texts().poster().english());
    QPixmap arrow = AssetLoader::pixmap(QStringLiteral("poster/icon_language_arrow_down"), QSize(16, 16), 2.0, NasPalette::current().onPlayer);
    if (menuOpen_) {
        arrow = arrow.transformed(QTransform().rotate(180));
    }
    box_->setIcon(QIcon(arrow));
}

QWidget* PosterLanguagePage::buildMenu()
{
    // Made without a parent, as it is handed to the overlay by show() in openMenu().
    auto* menu = new QFrame();
    menu->setObjectName(QStringLiteral("languageMenu"));
    menu->setFixedWidth(box_->width());
    menu->setStyleSheet(QStringLiteral("#languageMenu { background: %1; border-radius: 8px; }")
                            .arg(cssColor(NasPalette::current().posterHelpPanel)));
    auto* entries = new QVBoxLayout(menu);
    entries->setContentsMargins(4, 4, 4, 4);
    const QString current = currentCode(*sdk_);
    const std::pair<QString, QString> choices[] = {{QStringLiteral("CN"), texts().poster().chinese()},
        {QStringLiteral("EN"), texts().poster().english()}};
    for (const auto& [code, label] : choices) {
        auto* entry = new QPushButton(label, menu);
        entry->setObjectName(QStringLiteral("language_") + code);
        entry->setCursor(Qt::PointingHandCursor);
        entry->setMinimumHeight(40);
        entry->setIconSize(QSize(16, 16));
        const bool marked = code == current;
        // An unmarked entry gets a transparent icon, so its label starts at the same indent as the
        // marked one's.
        QPixmap check(32, 32);
        check.fill(Qt::transparent);
        if (marked) {
            check = AssetLoader::pixmap(QStringLiteral("poster/icon_language_select"), QSize(16, 16), 2.0, NasPalette::current().accent);
        }
        entry->setIcon(QIcon(check));
        entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 12px; color: %1; font-size: 14px; "
                                            "font-weight: %2; background: transparent; border: none; } "
                                            "QPushButton:hover { background: %3; border-radius: 6px; }")
                                 .arg(cssColor(NasPalette::current().onPlayer), marked ? QStringLiteral("bold") : QStringLiteral("normal"),
                                     cssColor(NasPalette::current().posterPanel)));
        // The code is copied into the handler, which outlives the loop's variables.
        connect(entry, &QPushButton::clicked, this, [this, code = code] {
            if (context_.dialogs != nullptr) {
                context_.dialogs->close(menuTag);
            }
            // The current language is not compared first, so picking the marked entry sends a
            // write too.
            handleSettingLanguage(code);
        });
        entries->addWidget(entry);
    }
    return menu;
}

void PosterLanguagePage::openMenu()
{
    if (context_.dialogs == nullptr) {
        return;
    }
    DialogOptions options;
    options.keepSingle = true;
    options.anchor = box_;
    options.anchorPlacement = DialogOptions::AnchorPlacement::below;
    // The overlay can close the menu after the page is gone; the guard keeps the callback from
    // touching a destroyed page.
    const PageGuard alive {this};
    options.onClosed = [this, alive](const DialogResult&) {
        if (alive) {
            menuOpen_ = false;
            renderBox();
        }
    };
    // Set before show(), so that if onClosed should run inside that call, its reset is not
    // overwritten.
    menuOpen_ = true;
    renderBox();
    context_.dialogs->show(menuTag, [this] { return buildMenu(); }, options);
}

void PosterLanguagePage::handleSettingLanguage(const QString& code)
{
    // The coroutine lambda captures nothing and takes the page and the code as parameters.
    // Parameters are copied into the coroutine's frame, whereas captures would die with the
    // temporary lambda at the first suspension.
    [](PosterLanguagePage* self, QString chosen) -> QCoro::Task<> {
        const PageGuard alive {self};
        DialogUtil::showCustomLoadingDialog(texts().poster().settingLanguage());
        auto setting = self->sdk_->handleSettingLanguage(chosen);
        const PosterLanguageSdk::Result result = co_await std::move(setting);
        // Dismissed before the check on the page: the loading dialog is not the page's, and an
        // early return would leave it on the screen.
        DialogUtil::dismissCustomLoadingDialog();
        if (!alive || self->context_.dialogs == nullptr) {
            co_return;
        }
        switch (result.outcome) {
        case PosterLanguageSdk::Outcome::set:
            // No redraw is needed here, since the reloaded switch holder triggers the notifier.
            self->context_.dialogs->toasts()->enqueue(texts().poster().languageSetSuccessfully());
            break;
        case PosterLanguageSdk::Outcome::refused:
        case PosterLanguageSdk::Outcome::reloadFailed:
            self->context_.dialogs->toasts()->enqueue(result.message);
            break;
        // These two outcomes end without a toast; the loading dialog has merely come and gone.
        case PosterLanguageSdk::Outcome::busy:
        case PosterLanguageSdk::Outcome::notAdministrator:
            break;
        }
    }(this, code);
}

void PosterLanguagePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void PosterLanguagePage::retranslate()
{
    const auto& poster = texts().poster();
    title_->setText(poster.languagePreference());
    defaultInfo_->setText(stressed(poster.defaultFileInfo()));
    stepOne_->setText(stressed(poster.stepOne()));
    note_->setText(stressed(poster.note()));
    stepTwo_->setText(stressed(poster.stepTwo()));
    stepThree_->setText(stressed(poster.stepThree()));
    renderBox();
}
