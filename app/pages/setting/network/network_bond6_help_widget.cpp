/*
 * Builds a fixed-size panel with a title row above a scrolling rich-text body and fills both from
 * the translation table. The constructor creates and styles the labels, while retranslate() alone
 * writes their text, so it runs at the end of construction and again on a language change. The
 * close button only emits closeRequested(); the code that shows the panel has to connect that
 * signal and take the panel down.
 */
#include "app/pages/setting/network/network_bond6_help_widget.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

NetworkBond6HelpWidget::NetworkBond6HelpWidget(QWidget* parent)
    : QFrame(parent)
    , title_(new QLabel(this))
    , body_(new QLabel(this))
{
    setObjectName(QStringLiteral("networkBond6Help"));
    setFixedSize(850, 340);
    const NasPalette& palette = NasPalette::current();
    // The id selector keeps the background and radius on this frame; a bare rule would cascade to
    // the child widgets. It matches only while the object name stays the same.
    setStyleSheet(QStringLiteral("#networkBond6Help { background: %1; border-radius: 14px; }").arg(cssColor(palette.surface)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 16, 16);
    auto* head = new QHBoxLayout;
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(cssColor(palette.heading)));
    head->addWidget(title_, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("bond6HelpClose"));
    close->setAutoRaise(true);
    close->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("login/icon_close_forgot_pwd"), QSize(16, 16), devicePixelRatioF())));
    connect(close, &QToolButton::clicked, this, &NetworkBond6HelpWidget::closeRequested);
    head->addWidget(close);
    column->addLayout(head);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable lets the label follow the viewport's width, so the text wraps there and any excess
    // grows downwards into the scroll range.
    scroll->setWidgetResizable(true);
    body_->setWordWrap(true);
    body_->setTextFormat(Qt::RichText);
    body_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    body_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(palette.text)));
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);
    retranslate();
}

void NetworkBond6HelpWidget::retranslate()
{
    const auto& mine = nas_file_manager::t().mine();
    title_->setText(mine.introductionToBond6());
    // Translations are escaped before the tags go round them, so an ampersand or less-than sign
    // shows as written instead of being read as markup.
    const auto bold = [](const QString& text) { return QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>"); };
    const auto row = [&](const QString& label, const QString& text) {
        return QStringLiteral("<p>") + bold(label) + text.toHtmlEscaped() + QStringLiteral("</p>");
    };
    // The description goes through fixAutoLines() before it is escaped, so that helper works on
    // plain text and meets no HTML entities.
    body_->setText(QStringLiteral("<p>") + bold(mine.whatIsBond6Mode()) + QStringLiteral("</p><p>")
        + FixAutoLines::fixAutoLines(mine.bond6ModeDesc()).toHtmlEscaped() + QStringLiteral("</p><p>") + bold(mine.coreFeatures())
        + QStringLiteral("</p>") + row(mine.intelligentTrafficDistribution(), mine.automaticallyDistributesData())
        + row(mine.twoWayBalance(), mine.optimalNetworkCard()) + row(mine.noSpecialEquipmentRequired(), mine.coreFeatures3())
        + row(mine.automaticDisasterRecovery(), mine.coreFeatures4()));
}

void NetworkBond6HelpWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QFrame::changeEvent(event);
}
