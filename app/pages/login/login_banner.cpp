/*
 * Stacks two motto lines over the banner picture in a column of fixed width. The constructor makes
 * both labels empty and leaves their text to retranslate(), which changeEvent() runs again on a
 * language change, so the strings are set in one place.
 */
#include "app/pages/login/login_banner.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* motto(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font(QStringLiteral("MyCustomFont"));
    font.setFamilies({QStringLiteral("MyCustomFont"), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(32);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    label->setFont(font);
    // The column's width is fixed, so a translation too long for one line has to wrap.
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(NasPalette::current().strongText)));
    return label;
}

} // namespace

LoginBanner::LoginBanner(QWidget* parent)
    : QWidget(parent)
    , change_(motto(this))
    , memory_(motto(this))
{
    setObjectName(QStringLiteral("loginBanner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(change_);
    column->addWidget(memory_);
    column->addSpacing(24);
    auto* art = new LoadAssetImage(QStringLiteral("login/ic_banner"), artWidth, artHeight, this, NasPalette::current().accent);
    art->setObjectName(QStringLiteral("loginBannerArt"));
    // Centred, the 460 wide picture leaves 30 on either side of the 520 wide column.
    column->addWidget(art, 0, Qt::AlignHCenter);
    // One width in every language: the form beside it stays where it is when the language changes.
    setFixedWidth(bannerWidth);
    retranslate();
}

void LoginBanner::retranslate()
{
    const auto& login = nas_file_manager::t().login();
    change_->setText(login.change());
    memory_->setText(login.yourMemory());
}

void LoginBanner::changeEvent(QEvent* event)
{
    // Other state changes arrive here as well and go straight on to the base class.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
