/*
 * Runs the header chip whose pop-up leads to the phone app's download page and, if the strategy
 * allows it, to the browser extension's route. A click or key press goes through toggle(), which
 * flips open_ and then shows or closes the pop-up by its tag on the dialog host. When the pop-up
 * closes some other way, the host's onClosed callback brings open_ back to false. refresh()
 * derives the text, tooltip and arrow from open_ and compact_, so it has to follow a change to
 * either.
 */
#include "app/pages/widgets/top_header/download_application_widget.h"

#include "app/util/app_texts.h"
#include "app/util/system_open.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/util/sp_util.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
QString site(const QString& key, const QString& fallback)
{
    const QString stored = SpUtil::getString(key);
    // An empty stored value counts as not set, so it gives the fallback too.
    return stored.isEmpty() ? fallback : stored;
}

// One row of the pop-up: an icon and a text, with an action on a click.
class PopupEntry : public QWidget {
public:
    PopupEntry(const QString& icon, const QString& text, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , onTap_(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(8);
        row->addWidget(new LoadAssetImage(icon, 20, 20, this));
        auto* label = new QLabel(text, this);
        row->addWidget(label, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onTap_) {
            onTap_();
            // Leaves at once, because the action may close the pop-up and take this entry with it.
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onTap_;
};
} // namespace

DownloadApplicationWidget::DownloadApplicationWidget(DialogHost* dialogs, std::shared_ptr<StrategyModel> strategy,
    QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs)
    , strategy_(std::move(strategy))
    , icon_(new LoadAssetImage(QStringLiteral("mine/icon_download_app"), 16, 16, this, NasPalette::current().text))
    , arrow_(new LoadAssetImage(QStringLiteral("mine/icon_download_app_arrow"), 10, 10, this, NasPalette::current().text))
    , text_(new QLabel(this))
{
    setObjectName(QStringLiteral("downloadAppChip"));
    // A QWidget subclass without its own painting shows a style sheet background only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#downloadAppChip { background: %1; border-radius: 8px; }")
            .arg(cssColor(NasPalette::current().chip)));
    setFixedHeight(33);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not taken by a click.
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    row->addWidget(icon_);
    row->addWidget(text_);
    row->addWidget(arrow_);
    refresh();
}

QUrl DownloadApplicationWidget::downloadPage(const QString& country)
{
    // Only the exact value "ZH" picks the domestic site; "EN", "zh" or an empty country gives the
    // international one.
    const bool domestic = country == QLatin1String("ZH");
    QUrl url(domestic ? site(domesticSiteKey, defaultDomesticSite) : site(internationalSiteKey, defaultInternationalSite));
    // Replaces the path of the stored site instead of adding to it: a site ending in "/shop" still
    // gives "/download.html" on the same host.
    url.setPath(QStringLiteral("/download.html"));
    return url;
}

void DownloadApplicationWidget::toggle()
{
    // Flipped before the pop-up is touched, because showDownloadAppDialog() sets it back to false
    // when there is no host to show on.
    open_ = !open_;
    refresh();
    if (open_) {
        showDownloadAppDialog();
    } else {
        closePopup();
    }
}

void DownloadApplicationWidget::closePopup()
{
    // dialogs_ is a QPointer, so it is also null once a host that was given has been destroyed.
    if (dialogs_ != nullptr) {
        dialogs_->close(tag);
    }
}

void DownloadApplicationWidget::showDownloadAppDialog()
{
    if (dialogs_ == nullptr) {
        open_ = false;
        refresh();
        return;
    }
    DialogOptions options;
    options.anchor = this;
    // Covers closings that toggle() did not start. Without it open_ would stay true, the arrow
    // would keep pointing up, and the next click would close nothing instead of opening the
    // pop-up. The chip may be gone by then, hence the guard.
    options.onClosed = [this, alive = PageGuard {this}](const DialogResult&) {
        if (alive) {
            open_ = false;
            refresh();
        }
    };
    dialogs_->show(tag, [this] { return buildPopup(); }, std::move(options));
}

void DownloadApplicationWidget::openPhoneAppPage(const QString& country)
{
    const QUrl page = downloadPage(country);
    if (!SystemOpen::openLink(page)) {
        Log::e(QStringLiteral("DownloadApplicationWidget: the browser refused ") + page.toString());
    }
}

QWidget* DownloadApplicationWidget::buildPopup()
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("downloadAppPopup"));
    card->setAttribute(Qt::WA_StyledBackground);
    const NasPalette& palette = NasPalette::current();
    card->setStyleSheet(QStringLiteral("#downloadAppPopup { background: %1; border-radius: 10px; }").arg(cssColor(palette.surface)));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(palette.shadow);
    card->setGraphicsEffect(shadow);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(4, 6, 4, 6);
    const auto& mine = appTexts(this).mine();
    // Without a strategy the country is "EN", which downloadPage() turns into the international
    // site. The value is read while the pop-up is built and kept for the click.
    const QString country = strategy_ != nullptr ? strategy_->country() : QStringLiteral("EN");
    auto* phone = new PopupEntry(QStringLiteral("mine/icon_app_device"), mine.brontalPhoneApp(),
        [this, country, alive = PageGuard {this}] {
            if (!alive) {
                return;
            }
            // This entry goes with the pop-up: nothing of it is read after the closing.
            DownloadApplicationWidget* const chip = this;
            // The captures live in the entry's own std::function, so they are copied to locals
            // while it still exists.
            const QString chosen = country;
            chip->closePopup();
            chip->openPhoneAppPage(chosen);
        },
        card);
    phone->setObjectName(QStringLiteral("downloadAppPhone"));
    column->addWidget(phone);
    // Without a strategy the extension is offered. With one, its flag is read as the pop-up is
    // built, so a later change does not alter a pop-up that is already open.
    if (strategy_ == nullptr || strategy_->isSniffDownEnable()) {
        auto* extension = new PopupEntry(QStringLiteral("mine/icon_expanded_app"), mine.browserExpanded(),
            [this, alive = PageGuard {this}] {
                if (!alive) {
                    return;
                }
                DownloadApplicationWidget* const chip = this;
                chip->closePopup();
                // The chip does no routing itself; TopHeaderWidget connects this signal to its
                // router.
                Q_EMIT chip->routeRequested(QStringLiteral("/home/browserExtension"));
            },
            card);
        extension->setObjectName(QStringLiteral("downloadAppExtension"));
        column->addWidget(extension);
    }
    return card;
}

void DownloadApplicationWidget::setCompact(bool compact)
{
    // The header calls this on each resize, so an unchanged mode stops here and leaves the texts
    // and the layout alone.
    if (compact_ == compact) {
        return;
    }
    compact_ = compact;
    refresh();
}

int DownloadApplicationWidget::widthFor(bool compact) const
{
    // Added up by hand because the header needs the width of both modes, whichever is showing.
    // With icons 16 and 10 wide, compact is 10 + 10 + 16 + 6 + 10 = 52; a text 80 wide adds 80 + 6
    // and makes it 138.
    const auto* row = static_cast<const QHBoxLayout*>(layout());
    const QMargins margins = row->contentsMargins();
    int width = margins.left() + margins.right() + icon_->sizeHint().width() + row->spacing() + arrow_->sizeHint().width();
    if (!compact) {
        width += text_->fontMetrics().horizontalAdvance(text_->text()) + row->spacing();
    }
    return width;
}

void DownloadApplicationWidget::refresh()
{
    const QString name = appTexts(this).mine().appDownload();
    text_->setText(name);
    text_->setVisible(!compact_);
    setToolTip(compact_ ? name : QString());
    // Set in both modes, since the compact chip has no visible text for a screen reader to find.
    setAccessibleName(name);
    arrow_->setImage(open_ ? QStringLiteral("mine/icon_download_app_arrow_up") : QStringLiteral("mine/icon_download_app_arrow"));
}

void DownloadApplicationWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // letting go outside the chip cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        toggle();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DownloadApplicationWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DownloadApplicationWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

void DownloadApplicationWidget::showEvent(QShowEvent* event)
{
    // Built before the window's text provider was above it.
    refresh();
    QWidget::showEvent(event);
}
