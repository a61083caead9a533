/*
 * Shows a scrollable page of translated tips over the library's background, and supplies the back
 * arrow and back navigation that other poster pages can share. The constructor builds the widgets
 * without text; retranslate() fills the two labels, once at the end of construction and again on a
 * language change.
 */
#include "app/pages/poster/help_page.h"

#include "app/pages/poster/widget/background_view.h"
#include "app/pages/poster/widget/poster_scroll_style.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

QToolButton* backWidget(const RouteContext& context, QWidget* parent)
{
    auto* back = new QToolButton(parent);
    back->setObjectName(QStringLiteral("back"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIconSize(QSize(24, 24));
    back->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("common/icon_white_arrow_left"), QSize(24, 24), 2.0,
        NasPalette::current().onPlayer)));
    back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; } QToolButton:hover { "
                                       "background: %1; border-radius: 12px; }")
                            .arg(cssColor(NasPalette::current().accent)));
    // The click handler keeps the router pointer itself, because the context reference may be gone
    // by the time of a click.
    Router* router = context.router;
    QObject::connect(back, &QToolButton::clicked, back, [router] { posterGoBack(router); });
    return back;
}

void posterGoBack(Router* router)
{
    // When back() reports false, the whole stack is replaced by the home route, so the arrow still
    // leads somewhere. A null router makes the click do nothing.
    if (router != nullptr && !router->back()) {
        router->replaceAll(QStringLiteral("/home"));
    }
}

PageFactory HelpPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new HelpPage(context); };
}

HelpPage::HelpPage(const RouteContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("HelpPage"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, NasPalette::current().posterBackground);
    setPalette(background);
    // Created before its siblings, so it lies beneath them.
    new BackgroundView(this);
    auto* back = backWidget(context_, this);
    // Placed by coordinates, outside the layout; the layout's margins of 132 and 120 keep the
    // panel clear of the 24-pixel arrow.
    back->move(50, 40);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(132, 120, 132, 120);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("helpPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the fill and the rounded corners on the panel; a bare rule would pass
    // to its children too.
    panel->setStyleSheet(QStringLiteral("#helpPanel { background: %1; border-radius: 20px; }")
                             .arg(cssColor(NasPalette::current().posterHelpPanel)));
    outer->addWidget(panel);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(47, 33, 47, 33);
    auto* scroll = new QScrollArea(panel);
    // Lets the text widget follow the viewport's width, which the wrapped content needs to break
    // its lines there.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(PosterScrollStyle::css());
    auto* text = new QWidget(scroll);
    auto* column = new QVBoxLayout(text);
    column->setContentsMargins(0, 0, 0, 0);
    title_ = new QLabel(text);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 17px;").arg(cssColor(NasPalette::current().onPlayer)));
    content_ = new QLabel(text);
    content_->setWordWrap(true);
    content_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(cssColor(NasPalette::current().onPlayer)));
    column->addWidget(title_);
    column->addSpacing(28);
    column->addWidget(content_);
    // Takes up the spare height, so short text stays at the top.
    column->addStretch();
    scroll->setWidget(text);
    inner->addWidget(scroll);
    // The panel was created after the arrow and would otherwise be stacked above it.
    back->raise();
    retranslate();
}

void HelpPage::retranslate()
{
    const auto& t = nas_file_manager::t();
    title_->setText(t.poster().tipsAndTricks());
    content_->setText(t.poster().tipsAndTricksContent());
}

void HelpPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
