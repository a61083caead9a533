/*
 * Lays out an arrow button and a title in one row and passes the button's click on as the header's
 * own back signal. It does no navigation and has no wording of its own: the page sets the title,
 * and sets it again when the language changes.
 */
#include "app/pages/mine/mine_page_header.h"

#include "app/pages/login/login_widgets.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

MinePageHeader::MinePageHeader(QWidget* parent)
    : QWidget(parent)
    , back_(new QToolButton(this))
    , title_(new QLabel(this))
{
    setObjectName(QStringLiteral("minePageHeader"));
    const NasPalette& palette = NasPalette::current();
    back_->setObjectName(QStringLiteral("minePageBack"));
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    // The pixmap is made once, for the pixel ratio this widget has at construction and in the
    // heading colour of the palette then current.
    back_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("common/icon_arrow_left"), QSize(20, 20), devicePixelRatioF(),
        palette.heading)));
    back_->setIconSize(QSize(20, 20));
    // The 20 pixel icon in a 32 pixel button leaves 6 on each side for the hover background.
    back_->setFixedSize(32, 32);
    back_->setStyleSheet(QStringLiteral("#minePageBack { border: none; border-radius: 6px; }"
                                        "#minePageBack:hover, #minePageBack:focus { background: %1; }")
            .arg(cssColor(palette.surfaceMuted)));
    LoginWidgets::clickOnEnter(back_);
    connect(back_, &QToolButton::clicked, this, &MinePageHeader::back);

    title_->setObjectName(QStringLiteral("minePageTitle"));
    NasTextStyles::style(palette.heading, 18, 600).applyTo(title_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    row->addWidget(back_);
    row->addWidget(title_);
    row->addStretch(1);
}

void MinePageHeader::setTitle(const QString& title)
{
    title_->setText(title);
}
