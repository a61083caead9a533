/*
 * Shows the task page's tabs as self-painted buttons and keeps them in step with the controller.
 * The bar builds one button per controller tab and binds four observables to follow(), which
 * pushes the selection and the count into every button. A click only calls onTap; the highlight
 * moves when currentIndex changes. A button's sizeHint() and paintEvent() repeat the same fonts
 * and gaps, so they must be changed together.
 */
#include "nas_task/pages/task_tab_bar.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_task/controller/task_sdk.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <utility>

namespace {

constexpr int tabIconSize = 16;
constexpr int badgeHeight = 14;

} // namespace

TaskTabButton::TaskTabButton(QString icon, QString titleKey, QWidget* parent)
    : QAbstractButton(parent)
    , icon_(std::move(icon))
    , titleKey_(std::move(titleKey))
{
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the button when the mouse enters or leaves, which paintEvent() needs
    // because it picks the colour by underMouse().
    setAttribute(Qt::WA_Hover);
    setFixedHeight(36);
    // Painting calls title() directly; the text set here serves those who ask the button itself,
    // such as accessibility tools.
    setText(title());
}

// Looked up anew on each call, so it gives the current language. A key without a text yields an
// empty string, not an error.
QString TaskTabButton::title() const
{
    return nas_file_manager::t(this)[titleKey_].text().value_or(QString());
}

void TaskTabButton::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

// A badge takes room in sizeHint(), so the layout must be told as well as the painting;
// setSelected() changes no width and only repaints. A count of 0 or less hides the badge.
void TaskTabButton::setBadge(int count)
{
    badge_ = count;
    updateGeometry();
    update();
}

// With a title of 60 pixels and a badge number of 6: 16 + 6 + 60 = 82, the badge adds 4 + 6 + 8 =
// 18, and the margins of 8 on both sides make 116. Without the badge it is 98.
QSize TaskTabButton::sizeHint() const
{
    const QFontMetrics title16(NasTextStyles::font(16));
    int width = tabIconSize + 6 + title16.horizontalAdvance(title());
    if (badge_ > 0) {
        width += 4 + QFontMetrics(NasTextStyles::font(10)).horizontalAdvance(QString::number(badge_)) + 8;
    }
    return {width + 16, 36};
}

void TaskTabButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const NasPalette& colours = NasPalette::current();
    // Unselected tabs in a readable grey (a paler one would look disabled); the selected one in
    // the accent with a line under it. The font is the same, so no tab shifts its neighbours.
    const QColor colour = selected_ ? colours.accent : (underMouse() ? colours.strongText : colours.mutedText);
    const QRect icon(8, (height() - tabIconSize) / 2, tabIconSize, tabIconSize);
    painter.drawPixmap(icon, AssetLoader::pixmap(icon_, icon.size(), devicePixelRatioF(), colour));
    painter.setFont(NasTextStyles::font(16));
    painter.setPen(colour);
    const QString text = title();
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    // The icon covers 8 to 23, so the text starts at 30, which is the gap of 6 that sizeHint()
    // counts. The 2 extra pixels give the text some slack against clipping.
    painter.drawText(QRect(icon.right() + 7, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.accent);
        // The line runs from the icon's left edge to the end of the title and leaves out the
        // badge, so its length stays the same when a count appears.
        painter.drawRoundedRect(QRectF(icon.left(), height() - 3, icon.right() + 7 + textWidth - icon.left(), 2.5), 1.25, 1.25);
    }
    if (badge_ > 0) {
        painter.setFont(NasTextStyles::font(10));
        const QString number = QString::number(badge_);
        // Starts 4 after the title and sits 6 above the middle: in a height of 36 its top is (36 -
        // 14) / 2 - 6 = 5. The width adds 4 on each side of the number.
        const QRect box(icon.right() + 7 + textWidth + 4, (height() - badgeHeight) / 2 - 6,
            painter.fontMetrics().horizontalAdvance(number) + 8, badgeHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.track);
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(colours.secondaryText);
        painter.drawText(box, Qt::AlignCenter, number);
    }
}

void TaskTabButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // The new title may have another width, so the layout is asked again besides the repaint.
    if (event->type() == QEvent::LanguageChange) {
        setText(title());
        updateGeometry();
        update();
    }
}

TaskTabBar::TaskTabBar(TaskSdk& controller, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent)
    , controller_(&controller)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (std::size_t index = 0; index < controller.tabs().size(); ++index) {
        const TaskSdk::TaskPage& tab = controller.tabs()[index];
        auto* button = new TaskTabButton(tab.icon, tab.titleKey, this);
        button->setObjectName(QStringLiteral("tab%1").arg(index));
        // Each connection captures its own copy of the index, and a copy of onTap, which may be
        // empty.
        const int tapped = static_cast<int>(index);
        connect(button, &QAbstractButton::clicked, this, [onTap, tapped] {
            if (onTap) {
                onTap(tapped);
            }
        });
        row->addWidget(button);
        buttons_.push_back(button);
    }
    row->addStretch(1);
    // Bound after the buttons are made, because follow() walks buttons_. The count observables
    // serve only as triggers here; the numbers come from tasksTotal().
    for (Observable* value : std::initializer_list<Observable*> {&controller.currentIndex, &controller.uploadCount,
             &controller.downloadCount, &controller.finishedCount}) {
        value->bind(this, [this] { follow(); });
    }
}

void TaskTabBar::follow()
{
    const auto totals = controller_->tasksTotal();
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        buttons_[index]->setSelected(static_cast<int>(index) == controller_->currentIndex.value());
        // A tab without an entry in the totals gets 0, which hides its badge.
        buttons_[index]->setBadge(index < totals.size() ? totals[index] : 0);
    }
}
