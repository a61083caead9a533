/*
 * Lays out the top header as one row, with a stretching leading area on the left and the action
 * entries and device chip on the right. Resizing, a language change, new user info and showing the
 * header all lead to fitEntries(), which measures the row with neededWidth() and drops the
 * download chip's text first and the device chip's second. The leading widget is made during a
 * resize, because its factory wants a width. orderTabs() links the focus chain in the row's order
 * and runs again when the leading widget or the tab content arrives. Icons and the download chip
 * open their pages through the context's router.
 */
#include "app/pages/widgets/top_header/top_header_widget.h"

#include "app/pages/widgets/top_header/download_application_widget.h"
#include "nas_router/router.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/customer_service_widget.h"
#include "nas_core/widgets/translation_select.h"
#include "app/util/app_texts.h"
#include "nas_sdk/repository/user_repository.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {
constexpr int gap = 13;
constexpr int endGap = 8;

// An icon that runs an action when clicked, or when Enter or Space is pressed on it.
class TapIcon : public LoadAssetImage {
public:
    TapIcon(const QString& asset, int width, int height, std::function<void()> onTap, QWidget* parent,
        std::optional<QColor> tint = std::nullopt)
        : LoadAssetImage(asset, width, height, parent, tint)
        , onTap_(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab, not taken by a click.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onTap_) {
            event->accept();
            onTap_();
            return;
        }
        LoadAssetImage::keyPressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) {
            onTap_();
            return;
        }
        LoadAssetImage::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onTap_;
};

bool takesTab(const QWidget* widget)
{
    // Tests the bit, not the whole value: Qt::StrongFocus and Qt::WheelFocus contain it and count
    // too, Qt::ClickFocus does not.
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// The controls inside `root` that Tab reaches, in the window's focus order.
QList<QWidget*> tabbableIn(QWidget* root)
{
    QList<QWidget*> found;
    if (takesTab(root)) {
        found.push_back(root);
    }
    // The focus chain is a ring through the whole window, so the walk ends on coming back to
    // `root` and passes over widgets outside it. Only the focus policy is tested; hidden and
    // disabled controls are listed as well.
    for (QWidget* next = root->nextInFocusChain(); next != nullptr && next != root; next = next->nextInFocusChain()) {
        if (root->isAncestorOf(next) && takesTab(next)) {
            found.push_back(next);
        }
    }
    return found;
}
} // namespace

TopHeaderWidget::TopHeaderWidget(const PageContext& context, std::shared_ptr<UserRepository> users,
    std::shared_ptr<StrategyModel> strategy, Options options, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , users_(std::move(users))
    , options_(std::move(options))
    , row_(new QHBoxLayout(this))
    , leadingHost_(new QWidget(this))
{
    setObjectName(QStringLiteral("topHeader"));
    row_->setContentsMargins(options_.padding.value_or(QMargins(0, 0, endGap, 0)));
    // The end gap comes on top of the page's own padding: a right padding of 16 becomes 24, and no
    // padding at all gives 8.
    if (options_.padding) {
        QMargins margins = *options_.padding;
        margins.setRight(margins.right() + endGap);
        row_->setContentsMargins(margins);
    }
    row_->setSpacing(gap);
    auto* leadingLayout = new QHBoxLayout(leadingHost_);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    // The only stretching item: it takes the width the entries leave over, which keeps them at the
    // right edge.
    row_->addWidget(leadingHost_, 1);

    download_ = new DownloadApplicationWidget(context_.dialogs, std::move(strategy), this);
    connect(download_, &DownloadApplicationWidget::routeRequested, this, [this](const QString& route) { open(route); });
    row_->addWidget(download_);
    setting_ = settingIcon();
    row_->addWidget(setting_);
    if (options_.extraAction != nullptr) {
        // The header becomes the parent of a widget handed in through the options, so it is
        // destroyed with the header; the message and trailing widgets are treated alike.
        options_.extraAction->setParent(this);
        row_->addWidget(options_.extraAction);
    }
    auto* service = new CustomerServiceWidget(options_.serviceIcon, this);
    if (!options_.serviceIcon) {
        service->setIconColor(NasPalette::current().text);
    }
    service_ = service;
    row_->addWidget(service_);
    auto* language = new TranslationSelect(options_.iconTranslate, this);
    if (!options_.iconTranslate) {
        language->setIconColor(NasPalette::current().text);
    }
    language_ = language;
    row_->addWidget(language_);
    if (options_.messageAction != nullptr) {
        options_.messageAction->setParent(this);
        message_ = options_.messageAction;
    } else {
        message_ = new TapIcon(QStringLiteral("mine/icon_message"), 24, 21, [this] { open(QStringLiteral("/home/mineMsg")); },
            this, NasPalette::current().text);
        message_->setObjectName(QStringLiteral("topHeaderMessages"));
        // Lets retitle() set the tooltip and accessible name; a message widget from the page keeps
        // the ones it has.
        ownMessageIcon_ = true;
    }
    row_->addWidget(message_);

    chip_ = new QWidget(this);
    chip_->setObjectName(QStringLiteral("deviceChip"));
    chip_->setAttribute(Qt::WA_StyledBackground);
    chip_->setAttribute(Qt::WA_Hover);
    chip_->setFixedHeight(30);
    // It opens nothing; Tab still reaches it, so that the model can be read out.
    chip_->setFocusPolicy(Qt::TabFocus);
    auto* chipRow = new QHBoxLayout(chip_);
    chipRow->setContentsMargins(10, 0, 10, 0);
    chipRow->setSpacing(6);
    chipIcon_ = new LoadAssetImage(QStringLiteral("mine/icon_device"), 14, 14, chip_);
    chipText_ = new QLabel(chip_);
    chipRow->addWidget(chipIcon_);
    chipRow->addWidget(chipText_);
    // The chip is a plain QWidget, so its hover state is picked up from outside, in eventFilter().
    chip_->installEventFilter(this);
    row_->addWidget(chip_);
    if (options_.trailing != nullptr) {
        options_.trailing->setParent(this);
        row_->addWidget(options_.trailing);
    }
    if (users_ != nullptr) {
        // The notifier is kept in a member because destroying it ends the subscription. A new
        // model name changes the chip's width, so the row is fitted again after the text.
        userNotifier_ = users_->bindableUserInfo().addNotifier([this] {
            refreshChip();
            fitEntries();
        });
    }
    refreshChip();
    retitle();
    orderTabs();
}

QWidget* TopHeaderWidget::settingIcon()
{
    // The header's own icons in one colour, the messages icon's; a page's own icons keep theirs.
    const bool ownIcon = options_.settingIcon == Options {}.settingIcon;
    // Only the asset names are compared, so a page that passes the default name gets the tint too.
    auto* icon = new TapIcon(options_.settingIcon, 24, 21, [this] { open(QStringLiteral("/home/setting")); }, this,
        ownIcon ? std::optional<QColor>(NasPalette::current().text) : std::nullopt);
    icon->setObjectName(QStringLiteral("topHeaderSetting"));
    return icon;
}

QString TopHeaderWidget::deviceChipText() const
{
    const QString model = users_ != nullptr ? users_->nasModel() : QString();
    return model + QLatin1Char(' ') + appTexts(this).mine().hardwareModel();
}

void TopHeaderWidget::retitle()
{
    // The icons say what they open when pointed at.
    const auto& mine = appTexts(this).mine();
    setting_->setToolTip(mine.settings());
    setting_->setAccessibleName(mine.settings());
    if (ownMessageIcon_) {
        message_->setToolTip(mine.messageCenter());
        message_->setAccessibleName(mine.messageCenter());
    }
}

void TopHeaderWidget::refreshChip()
{
    const QString text = deviceChipText();
    chipText_->setText(text);
    chipText_->setVisible(!chipCompact_);
    chip_->setToolTip(chipCompact_ ? text : QString());
    chip_->setAccessibleName(text);
    const NasPalette& palette = NasPalette::current();
    // Dark text on the chip: it names the device, it is not a greyed-out control.
    const QColor foreground = hovered_ ? palette.onAccent : palette.text;
    chipIcon_->setColor(foreground);
    // The icon is coloured in code, not by the style sheet, so both are switched on the same
    // hovered_ flag to keep icon and text in one colour.
    chip_->setStyleSheet(hovered_
            ? QStringLiteral("#deviceChip { background: %1; border-radius: 8px; } #deviceChip QLabel { color: %2; }")
                  .arg(cssColor(palette.chipActive), cssColor(foreground))
            : QStringLiteral("#deviceChip { background: %1; border: 1px solid %2; border-radius: 8px; } "
                             "#deviceChip QLabel { color: %3; }")
                  .arg(cssColor(palette.chip), cssColor(palette.border), cssColor(foreground)));
}

void TopHeaderWidget::open(const QString& route) const
{
    // Without a router in the context the click does nothing.
    if (Router* router = context_.router) {
        router->push(route);
    }
}

void TopHeaderWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        refreshChip();
        retitle();
        // Once every entry has its new text.
        QTimer::singleShot(0, this, [this] { fitEntries(); });
    }
    QWidget::changeEvent(event);
}

bool TopHeaderWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chip_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        // The event is only watched: it still goes on to the chip through the base class's answer.
        hovered_ = event->type() == QEvent::Enter;
        refreshChip();
    }
    return QWidget::eventFilter(watched, event);
}

void TopHeaderWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The factory is given the room left for the leading widget, which is known only once the row
    // has been laid out. If it returns null it is asked again on the next resize; a widget it has
    // made is kept through later ones.
    if (options_.leading && leading_ == nullptr) {
        leading_ = options_.leading(leadingHost_->width());
        if (leading_ != nullptr) {
            leadingHost_->layout()->addWidget(leading_);
            // The new controls have to be linked in ahead of the download chip.
            orderTabs();
            updateGeometry();
        }
    }
    fitEntries();
}

QList<QWidget*> TopHeaderWidget::entries() const
{
    QList<QWidget*> shown;
    // The order is that of the row, and the null check drops options that were not given.
    // neededWidth() and orderTabs() both rely on this list, so an entry added to the row but not
    // here would be missing from the width and from the Tab order. The leading widget is not in
    // it; both handle that themselves.
    for (QWidget* entry : {static_cast<QWidget*>(download_), setting_, options_.extraAction, service_, language_, message_,
             chip_, options_.trailing}) {
        if (entry != nullptr) {
            shown.push_back(entry);
        }
    }
    return shown;
}

int TopHeaderWidget::neededWidth(bool compactDownload, bool compactChip, bool leastLeading) const
{
    const QMargins margins = row_->contentsMargins();
    int width = margins.left() + margins.right();
    if (leading_ != nullptr) {
        width += leastLeading ? leading_->minimumSizeHint().width() : leading_->sizeHint().width();
    }
    const int chipTextWidth = chipText_->fontMetrics().horizontalAdvance(chipText_->text()) + chip_->layout()->spacing();
    for (QWidget* entry : entries()) {
        // isHidden() and not !isVisible(): before the header itself is shown its entries are not
        // visible yet, but their widths are still needed.
        if (entry->isHidden()) {
            continue;
        }
        if (entry == download_) {
            width += download_->widthFor(compactDownload);
        } else if (entry == chip_) {
            // The size hint tells only the chip's present state, so the other one is worked out
            // from the text's share. With a text 90 wide that share is 90 + 6 = 96: a full chip of
            // 130 gives 34 for the icon alone, and a compact one of 34 gives 34 + 96 = 130 in
            // full.
            const int shown = chip_->sizeHint().width();
            const int iconOnly = chipCompact_ ? shown : shown - chipTextWidth;
            width += compactChip ? iconOnly : iconOnly + chipTextWidth;
        } else {
            width += entry->sizeHint().width();
        }
        // One gap for each shown entry is exact, because the leading host always stands before the
        // first: six entries make six gaps, 78 in all.
        width += row_->spacing();
    }
    return width;
}

void TopHeaderWidget::fitEntries()
{
    const int available = width();
    // Both questions are asked of assumed states, not the present one, so the answer does not flip
    // back and forth between calls. If the full row needs 1000 and 920 with the short download
    // chip, a width of 950 shortens only that chip, and 900 shortens the device chip too.
    const bool downloadFits = neededWidth(false, false) <= available;
    const bool chipFits = neededWidth(true, false) <= available;
    download_->setCompact(!downloadFits);
    // Equal values mean the state is out of date: compact although the text fits, or full although
    // it does not.
    if (chipCompact_ == chipFits) {
        chipCompact_ = !chipFits;
        refreshChip();
    }
}

QSize TopHeaderWidget::minimumSizeHint() const
{
    // Measured with both chips short and the leading widget at its least. A minimum taken from the
    // full texts would keep the header from ever getting narrow enough to shorten them.
    return {neededWidth(true, true, true), QWidget::minimumSizeHint().height()};
}

void TopHeaderWidget::setTabContent(QWidget* content)
{
    // The content's controls follow the header's in the Tab order; with null the header's are the
    // last ones linked. Controls added to the content later are not put in order until orderTabs()
    // runs again.
    content_ = content;
    orderTabs();
}

void TopHeaderWidget::orderTabs()
{
    const auto inHeaderOrContent = [this](const QWidget* widget) {
        return isAncestorOf(widget) || (content_ != nullptr && (widget == content_ || content_->isAncestorOf(widget)));
    };
    // The header keeps its place: after the last control before it that is neither its own nor
    // its content's.
    QList<QWidget*> chain;
    // Walks backwards from the download chip to find the control the header should follow. If
    // there is none, the chain simply starts with the header's own first control.
    for (QWidget* before = download_->previousInFocusChain(); before != nullptr && before != download_;
         before = before->previousInFocusChain()) {
        if (!inHeaderOrContent(before) && takesTab(before)) {
            chain.push_back(before);
            break;
        }
    }
    if (leading_ != nullptr) {
        chain.append(tabbableIn(leading_));
    }
    for (QWidget* entry : entries()) {
        if (takesTab(entry)) {
            chain.push_back(entry);
        }
    }
    if (content_ != nullptr) {
        chain.append(tabbableIn(content_));
    }
    // Links neighbours from front to back: a, b, c becomes a-b, then b-c. Each call moves its
    // second widget right behind the first, so going the other way would pull apart pairs already
    // linked.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    }
}

void TopHeaderWidget::showEvent(QShowEvent* event)
{
    // Built before the window's text provider was above it.
    refreshChip();
    retitle();
    // The texts just set may differ in width from those measured before.
    fitEntries();
    QWidget::showEvent(event);
}
