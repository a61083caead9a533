/*
 * Lays out a notice of fixed size: a close icon, a picture, the message, the warning and an OK
 * button at the bottom. The card and its footer band are painted by hand beneath the child
 * widgets, so the layout's numbers and the painted ones must agree. The texts come from
 * retranslate, which runs at the end of construction and again on a language change. Both buttons
 * just emit closeRequested; the dialog does not hide itself.
 */
#include "app/pages/video_player/widget/stream_link_dialog.h"

#include "app/pages/video_player/widget/player_ui.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_video_player/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The sum of the footer row: 7 above, the button's 40 and 8 below. Change one of these and the
// painted band no longer fits the row.
constexpr int footerHeight = 55;

} // namespace

StreamLinkDialog::StreamLinkDialog(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 20, 20, 0);
    top->addStretch(1);
    // The tint replaces the default onPlayer colour, since this icon lies on the dialog's own
    // surface. Icon and hit area are both 23, which makes the button exactly as large as its
    // picture.
    close_ = PlayerUi::iconButton(QStringLiteral("login/icon_close_forgot_pwd"), 23, this, 23, palette.icon);
    top->addWidget(close_);
    column->addLayout(top);
    column->addSpacing(60);

    auto* icon = new LoadAssetImage(QStringLiteral("play/icon_copy_success"), 45, 45, this, palette.accent);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    text_ = new QLabel(this);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    NasTextStyles::get2B2929Style(15).applyTo(text_);
    text_->setContentsMargins(30, 0, 30, 0);
    column->addWidget(text_);
    column->addSpacing(8);
    warning_ = new QLabel(this);
    warning_->setAlignment(Qt::AlignCenter);
    warning_->setWordWrap(true);
    NasTextStyles::style(palette.danger, 13).applyTo(warning_);
    warning_->setContentsMargins(30, 0, 30, 0);
    column->addWidget(warning_);
    // Takes up the height left over, which holds the footer row at the bottom, over the painted
    // band. Longer translations wrap and use this space first.
    column->addStretch(1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 7, 20, 8);
    footer->addStretch(1);
    MyButton::Options options;
    options.textColor = palette.onAccent;
    options.backgroundColor = palette.accent;
    options.radius = 20;
    options.minWidth = 100;
    options.minHeight = 40;
    options.padding = QMargins(10, 0, 10, 0);
    // MyButton reports a press through this callback. Capturing this is sound because the button
    // is a child of the dialog and goes with it.
    options.onPressed = [this] { Q_EMIT closeRequested(); };
    ok_ = new MyButton(options, this);
    ok_->setFixedSize(100, 40);
    footer->addWidget(ok_);
    column->addLayout(footer);

    connect(close_, &QToolButton::clicked, this, &StreamLinkDialog::closeRequested);
    // Must come after the two labels and the OK button are made, since it writes to all three.
    retranslate();
}

QString StreamLinkDialog::text() const
{
    return text_->text();
}

QString StreamLinkDialog::warning() const
{
    return warning_->text();
}

void StreamLinkDialog::retranslate()
{
    text_->setText(nas_file_manager::t().mine().videoStreamingLinkHasCopy());
    warning_->setText(nas_video_player::t().player().linkCarriesSignIn());
    ok_->setLabel(nas_file_manager::t().common().ok());
}

void StreamLinkDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void StreamLinkDialog::paintEvent(QPaintEvent* /*event*/)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(panel, palette.surface);
    // The clip cuts the band to the card's round lower corners; without it the band's square
    // corners would show. At a height of 350 the band begins at y 295.
    painter.setClipPath(panel);
    painter.fillRect(QRect(0, height() - footerHeight, width(), footerHeight), palette.surfaceMuted);
}
