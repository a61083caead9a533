/*
 * Lays out a logo and a product name in one 72 px row and switches that row between a wide and a
 * narrow form. The constructor and followMenu store the two flags, and refresh turns them into
 * text, visibility, margins and alignment. Because refresh works from the stored flags alone, a
 * language change or a show event can simply run it again.
 */
#include "app/pages/home/side_leading.h"

#include "nas_core/assets/load_asset_image.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

SideLeading::SideLeading(bool collapsed, bool ready, QWidget* parent)
    : QWidget(parent)
    , collapsed_(collapsed)
    , ready_(ready)
    , row_(new QHBoxLayout(this))
    , logo_(new QWidget(this))
    , name_(new QLabel(this))
{
    setObjectName(QStringLiteral("sideLeading"));
    setFixedHeight(72);
    logo_->setObjectName(QStringLiteral("sideLogo"));
    // The program's mark drawn in the accent on the panel itself: no square behind it that
    // would look like a button.
    logo_->setFixedSize(36, 36);
    auto* logoLayout = new QHBoxLayout(logo_);
    logoLayout->setContentsMargins(2, 2, 2, 2);
    logoLayout->addWidget(new LoadAssetImage(QStringLiteral("menu/icon_mor_vek"), 32, 32, logo_, NasPalette::current().accent));
    QFont font = name_->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    name_->setFont(font);
    row_->setSpacing(10);
    row_->addWidget(logo_);
    row_->addWidget(name_, 1);
    refresh();
}

// While the menu expands, collapsed_ is already false but ready_ is not yet true, so the name
// waits for the full width.
bool SideLeading::showsName() const { return !collapsed_ && ready_; }

void SideLeading::followMenu(bool collapsed, bool ready)
{
    collapsed_ = collapsed;
    ready_ = ready;
    refresh();
}

void SideLeading::refresh()
{
    name_->setText(appTexts(this).channel().morVek());
    name_->setVisible(showsName());
    // A hidden name takes no room in the layout, so without margins the logo stands centred in the
    // whole row.
    if (collapsed_) {
        row_->setContentsMargins(0, 0, 0, 0);
        row_->setAlignment(logo_, Qt::AlignCenter);
    } else {
        row_->setContentsMargins(20, 0, 12, 0);
        row_->setAlignment(logo_, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void SideLeading::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

void SideLeading::showEvent(QShowEvent* event)
{
    // Built before the window's text provider was above it.
    refresh();
    QWidget::showEvent(event);
}
