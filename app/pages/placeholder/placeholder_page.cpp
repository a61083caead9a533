/*
 * Builds a centred page out of a page name and a route. The constructor creates and places the
 * widgets once; retranslate() fills in the texts that depend on the language, and runs at
 * construction, on each show and on a language change. The back button exists only for
 * Placement::route, so back_ being null is how the other methods tell that the page sits inside
 * the home window. The button and the Escape key both end in goBack().
 */
#include "app/pages/placeholder/placeholder_page.h"

#include "app/pages/placeholder/placeholder_texts.h"
#include "nas_router/router.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

PlaceholderPage::PlaceholderPage(QString pageName, const RouteContext& context, Placement placement, QWidget* parent)
    : QWidget(parent)
    , pageName_(std::move(pageName))
    , context_(context)
    , heading_(new QLabel(this))
    , note_(new QLabel(this))
{
    setObjectName(QStringLiteral("placeholder:") + context_.name);
    auto* layout = new QVBoxLayout(this);
    if (placement == Placement::route) {
        back_ = new QPushButton(this);
        back_->setObjectName(QStringLiteral("placeholderBack"));
        back_->setCursor(Qt::PointingHandCursor);
        back_->setFlat(true);
        const NasPalette& palette = NasPalette::current();
        // The selectors match the object name set above, so changing that name alone drops the
        // colour and the hover underline.
        back_->setStyleSheet(QStringLiteral("#placeholderBack { color: %1; border: none; padding: 6px 4px; font-size: 14px; }"
                                            "#placeholderBack:hover, #placeholderBack:focus { text-decoration: underline; }")
                .arg(cssColor(palette.accent)));
        connect(back_, &QPushButton::clicked, this, &PlaceholderPage::goBack);
        auto* top = new QHBoxLayout;
        top->setContentsMargins(16, 8, 16, 0);
        top->addWidget(back_);
        top->addStretch(1);
        layout->addLayout(top);
    }
    // The spare height is shared 1 to 2 with the stretch at the end, so the block sits above the
    // middle: with 300 px to spare, 100 go above it and 200 below.
    layout->addStretch(1);

    auto* icon = new LoadAssetImage(QStringLiteral("other/icon_4887f8_pic_extent"), 64, 64, this);
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto* title = new QLabel(pageName_, this);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    title->setAlignment(Qt::AlignCenter);
    NasTextStyles::get2B2929Style(24, 600).applyTo(title);
    layout->addWidget(title);

    auto* path = new QLabel(context_.name, this);
    path->setObjectName(QStringLiteral("placeholderPath"));
    path->setAlignment(Qt::AlignCenter);
    NasTextStyles::get4887f8Style(14).applyTo(path);
    layout->addWidget(path);

    heading_->setObjectName(QStringLiteral("placeholderHeading"));
    heading_->setAlignment(Qt::AlignCenter);
    NasTextStyles::get2B2929Style(18, 500).applyTo(heading_);
    layout->addWidget(heading_);

    note_->setObjectName(QStringLiteral("placeholderNote"));
    note_->setAlignment(Qt::AlignCenter);
    NasTextStyles::get909399Style(14).applyTo(note_);
    layout->addWidget(note_);
    layout->addStretch(2);
    // Has to come after back_, heading_ and note_ are set up. The heading may still be empty and
    // hidden here, until showEvent() asks again.
    retranslate();
}

void PlaceholderPage::showEvent(QShowEvent* event)
{
    // The tables above are known once the page sits in the tree.
    retranslate();
    QWidget::showEvent(event);
}

void PlaceholderPage::goBack()
{
    Router* router = context_.router;
    if (router == nullptr) {
        return;
    }
    // A false result means there was no route to return to, so the home route takes the place of
    // the whole stack.
    if (!router->back()) {
        router->replaceAll(QStringLiteral("/home"));
    }
}

void PlaceholderPage::keyPressEvent(QKeyEvent* event)
{
    // Without a back button Escape goes on to QWidget, which leaves it unaccepted for the parent.
    // When it is handled here the base class is skipped, so the key stops at this page.
    if (back_ != nullptr && event->key() == Qt::Key_Escape) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

PageFactory PlaceholderPage::factory(const QString& pageName)
{
    // The name is captured by value, so the factory may outlive the argument. The page is made
    // without a parent and with the default Placement::route; the caller has to take ownership.
    return [pageName](const RouteContext& context) -> QWidget* { return new PlaceholderPage(pageName, context); };
}

void PlaceholderPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void PlaceholderPage::retranslate()
{
    const QString heading = placeholderTitle(this, context_.name);
    heading_->setText(heading);
    // Shown only when it adds something to the title: a route without a menu text gives an empty
    // heading, and a heading equal to the page name would appear twice.
    heading_->setVisible(!heading.isEmpty() && heading != pageName_);
    note_->setText(placeholderNote(this));
    if (back_ != nullptr) {
        back_->setText(QStringLiteral("‹ ") + appTexts(this).login().back());
    }
}
