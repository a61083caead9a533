/*
 * Builds the frame that the poster source dialogs share, plus the styled labels, rows and buttons
 * that fill it. The constructor fixes the panel's size from the dialog host, lays out the title
 * row and leaves an empty body layout for the owner to fill. Clicks on the arrow and the cross are
 * only forwarded as signals, so the owner decides what closes. Colours are read from the current
 * palette while each widget is built and are baked into its style sheet.
 */
#include "app/pages/poster/scrape/poster_dialog_panel.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The icon is drawn in the palette's onPlayer colour at creation, and the style sheet removes the
// frame that a tool button would otherwise paint. The parent owns the button.
QToolButton* iconButton(const QString& asset, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(22, 22));
    button->setIcon(QIcon(AssetLoader::pixmap(asset, QSize(22, 22), 2.0, NasPalette::current().onPlayer)));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

} // namespace

PosterDialogPanel::PosterDialogPanel(DialogHost* host, bool withBack, QWidget* parent)
    : QWidget(parent)
{
    // The style sheet below selects by this object name, so the two must change together. The name
    // also keeps the background and the rounded corners off the child widgets.
    setObjectName(QStringLiteral("posterDialogPanel"));
    // A QWidget subclass doesn't paint a style sheet background by itself; without this attribute
    // the panel would have no fill.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#posterDialogPanel { background: %1; border-radius: 16px; }")
                      .arg(cssColor(NasPalette::current().posterHelpPanel)));
    // With the 1280 x 800 fallback the panel is 1280 - 558 = 722 wide and 800 - 288 = 512 high. A
    // 1000 x 600 host would give 442 x 312, so the minimums raise it to 600 x 400. The host's size
    // is read only here, and later resizes of the host don't change the panel.
    const QSize window = host != nullptr ? host->size() : QSize(1280, 800);
    setFixedSize(std::max(600, window.width() - 2 * 279), std::max(400, window.height() - 2 * 144));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 24);
    auto* top = new QHBoxLayout();
    // Without the arrow back_ stays null, so users of back() have to allow for that.
    if (withBack) {
        back_ = iconButton(QStringLiteral("common/icon_white_arrow_left"), this);
        back_->setObjectName(QStringLiteral("dialogBack"));
        connect(back_, &QToolButton::clicked, this, &PosterDialogPanel::backClicked);
        top->addWidget(back_);
    }
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("dialogTitle"));
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600; background: transparent;")
                              .arg(cssColor(NasPalette::current().onPlayer)));
    // The stretch gives the title all the spare width, which pushes the close button to the right
    // edge.
    top->addWidget(title_, 1);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("dialogClose"));
    close_->setAutoRaise(true);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setText(QStringLiteral("✕"));
    close_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; font-size: 18px; }")
                              .arg(cssColor(NasPalette::current().onPlayer)));
    connect(close_, &QToolButton::clicked, this, &PosterDialogPanel::closeClicked);
    top->addWidget(close_);
    column->addLayout(top);
    column->addSpacing(12);
    body_ = new QVBoxLayout();
    body_->setSpacing(10);
    // The body takes the height left under the title row. Owners that want their rows packed at
    // the top add a stretch of their own.
    column->addLayout(body_, 1);
}

QLabel* PosterDialogPanel::sectionLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;")
                             .arg(cssColor(NasPalette::current().mutedText)));
    return label;
}

QPushButton* PosterDialogPanel::actionRow(const QString& icon, QWidget* parent)
{
    auto* row = new QPushButton(parent);
    row->setCursor(Qt::PointingHandCursor);
    row->setMinimumHeight(56);
    row->setIconSize(QSize(28, 28));
    row->setIcon(QIcon(AssetLoader::pixmap(icon, QSize(28, 28), 2.0)));
    // The transparent 1px border reserves the room of the hover outline, so the icon and the text
    // don't shift when the border gets its colour.
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 18px; color: %1; font-size: 15px; "
                                      "background: %2; border: 1px solid transparent; border-radius: 10px; } "
                                      "QPushButton:hover { border-color: %3; }")
                           .arg(cssColor(NasPalette::current().onPlayer), cssColor(NasPalette::current().posterPanel),
                               cssColor(NasPalette::current().posterHover)));
    return row;
}

// `accent` switches the text, the fill and the hover fill together, while the disabled text is
// muted in both variants. The size is a minimum, so a long translation can widen the button.
QPushButton* PosterDialogPanel::textButton(bool accent, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(120, 38);
    const NasPalette& palette = NasPalette::current();
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px; "
                                         "font-size: 14px; padding: 0 18px; } QPushButton:hover { background: %3; } "
                                         "QPushButton:disabled { color: %4; }")
                              .arg(cssColor(accent ? palette.onAccent : palette.onPlayer),
                                  cssColor(accent ? palette.accent : palette.posterPanel),
                                  cssColor(accent ? palette.accentLine : palette.posterHover), cssColor(palette.mutedText)));
    return button;
}
