/*
 * Shows a fixed text with a home button below it, and a click on the button makes the router
 * replace its pages with "/home".
 */
#include "app/pages/not_found/not_found_page.h"

#include "nas_router/router.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/text_styles.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

NotFoundPage::NotFoundPage(const RouteContext& context, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notFoundPage"));
    auto* layout = new QVBoxLayout(this);
    // Together with the equal stretch at the end, this keeps the text and the button vertically
    // centred.
    layout->addStretch(1);
    auto* text = new QLabel(QStringLiteral("page not found!"), this);
    text->setAlignment(Qt::AlignCenter);
    NasTextStyles::getTextStyle().applyTo(text);
    layout->addWidget(text);

    auto* home = new QToolButton(this);
    home->setObjectName(QStringLiteral("notFoundHome"));
    home->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("home/icon_4887f8_home"), QSize(24, 24), devicePixelRatioF())));
    home->setIconSize(QSize(24, 24));
    home->setToolTip(QStringLiteral("/home"));
    applyButtonIconStyle(home);
    layout->addWidget(home, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // The context is only a reference and may be gone by the time of a click, so the lambda keeps
    // its own guarded pointer, which turns null if the router is destroyed.
    const QPointer<Router> router = context.router;
    connect(home, &QToolButton::clicked, this, [router] {
        if (router != nullptr) {
            router->replaceAll(QStringLiteral("/home"));
        }
    });
}
