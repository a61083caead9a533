/*
 * Builds the fixed-size explanation box and opens it on a dialog host. The constructor lays out a
 * title row above a scroll area that holds the long text. The box never closes itself: its close
 * button only emits closeRequested, and the static show method connects that signal to closing the
 * host's entry with the same tag it was opened under.
 */
#include "app/pages/mine/account_explain_dialog.h"

#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/slim_scroll_bars.h"
#include "nas_core/style/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

AccountExplainDialog::AccountExplainDialog(QWidget* parent)
    : QWidget(parent)
    , content_(new QLabel)
{
    setObjectName(QStringLiteral("accountExplain"));
    // A plain QWidget subclass paints the background from its style sheet only with this
    // attribute; without it the rounded white box would not be drawn.
    setAttribute(Qt::WA_StyledBackground);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#accountExplain { background: %1; border-radius: 12px; }").arg(cssColor(palette.surface)));
    setFixedSize(440, 640);
    const auto& mine = appTexts(this).mine();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(mine.accountExplain(), this);
    title->setObjectName(QStringLiteral("accountExplainTitle"));
    title->setAlignment(Qt::AlignCenter);
    NasTextStyles::style(palette.heading, 20, 600).applyTo(title);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("accountExplainClose"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("common/icon_close"), QSize(18, 18), devicePixelRatioF())));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
    connect(close, &QToolButton::clicked, this, &AccountExplainDialog::closeRequested);
    // The blank on the left offsets the close button on the right, so that the title sits near the
    // middle of the box.
    top->addSpacing(24);
    top->addWidget(title, 1);
    top->addWidget(close);
    column->addLayout(top);
    column->addSpacing(35);

    content_->setObjectName(QStringLiteral("accountExplainContent"));
    content_->setText(mine.accountExplainContent());
    content_->setWordWrap(true);
    content_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    NasTextStyles::style(palette.text, 14).applyTo(content_);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The label takes the width of the viewport, so its text wraps there and only the height is
    // left to scroll.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label was made without a parent; from here the scroll area owns it.
    scroll->setWidget(content_);
    // The second selector reaches the scroll bar too: without bars of its own sheet it would be
    // drawn as a bare line.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; }")
            .arg(cssColor(palette.surface))
        + SlimScrollBars::css(palette.placeholder));
    column->addWidget(scroll, 1);
}

void AccountExplainDialog::show(DialogHost* host)
{
    if (host == nullptr) {
        return;
    }
    // The click can come long after this call returns, so the lambdas hold a guarded pointer and
    // do nothing if the host has been destroyed by then.
    const QPointer<DialogHost> overlay(host);
    host->show(tag, [overlay] {
        auto* dialog = new AccountExplainDialog;
        QObject::connect(dialog, &AccountExplainDialog::closeRequested, dialog, [overlay] {
            if (overlay) {
                overlay->close(tag);
            }
        });
        return dialog;
    });
}
