/*
 * Makes the buttons, links and tabs of the sign-in forms. Buttons and links are MyButton objects
 * filled with colours from the palette current at that moment, while tabs are ordinary Qt buttons
 * given a style sheet. tabCell() and styleTab() work as a pair: the first stores the cell in a
 * dynamic property of the tab, and the second finds it there and has it measure its width again.
 */
#include "app/pages/login/login_widgets.h"

#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Both numbers go into the style sheet of styleTab() and into TabCell::measure(), so the room
// reserved keeps matching the text drawn.
constexpr int tabFontSize = 16;
constexpr int tabPadding = 6;
// On a tab: the strip's cell that holds it.
const char* const tabCellProperty = "loginTabCell";

// Clicks the button it watches on Enter and Return.
class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    // Return and the keypad's Enter are separate keys in Qt, so both are tested. A disabled button
    // lets the key travel on. After a click the event is reported as handled, so neither the
    // button nor its parents see the key.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button == nullptr || (key != Qt::Key_Return && key != Qt::Key_Enter) || !button->isEnabled()) {
            return QObject::eventFilter(watched, event);
        }
        button->click();
        return true;
    }
};

// A tab's cell. It keeps room for the tab's text in the chosen weight, chosen or not: nothing
// clips, and a change of tab moves nothing. The room is measured when a layout first asks for
// it, not when the cell is made, so that a page made off screen measures no text ahead of its
// first draw.
class TabCell : public QWidget {
public:
    explicit TabCell(QWidget* parent)
        : QWidget(parent)
    {
    }

    void setTab(QAbstractButton* tab) { tab_ = tab; }

    // The tab's text or look changed.
    void remeasure()
    {
        // Only forgets the old width; updateGeometry() makes the layout ask for the hints again,
        // and the new measurement happens then.
        width_.reset();
        updateGeometry();
    }

    // Both hints give the same width, so a layout that respects minimum sizes cannot squeeze the
    // tab below its chosen look. The heights still come from the cell's own layout.
    QSize sizeHint() const override { return {roomWidth(), QWidget::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {roomWidth(), QWidget::minimumSizeHint().height()}; }

private:
    int roomWidth() const
    {
        if (!width_) {
            width_ = measure();
        }
        return *width_;
    }

    // Measures in the semi-bold font whatever the tab's present state. A text 60 pixels wide gives
    // 60 + 2 * 6 + 2 = 74. If the content is wider than the tab inside it, say 100 against 70, the
    // extra 30 is added, giving 104. Without a tab or a layout the result is 0, which is cached
    // too until remeasure().
    int measure() const
    {
        if (tab_ == nullptr || layout() == nullptr) {
            return 0;
        }
        QFont chosenFont = tab_->font();
        chosenFont.setPixelSize(tabFontSize);
        chosenFont.setWeight(QFont::DemiBold);
        const int textWidth = QFontMetrics(chosenFont).horizontalAdvance(tab_->text()) + 2 * tabPadding + 2;
        // Index 1 is the content, because tabCell() puts a stretch before it and one after it.
        // Changing that order means changing this index.
        const int besideText = layout()->itemAt(1)->widget()->sizeHint().width() - tab_->sizeHint().width();
        return textWidth + std::max(0, besideText);
    }

    // Becomes null by itself when the tab is destroyed, which measure() checks for.
    QPointer<QAbstractButton> tab_;
    mutable std::optional<int> width_;
};

} // namespace

namespace LoginWidgets {

MyButton* primaryButton(const QString& text, std::function<void()> onPressed, QWidget* parent)
{
    const NasPalette& palette = NasPalette::current();
    MyButton::Options options;
    options.text = text;
    options.fontSize = 16;
    options.textColor = palette.onAccent;
    options.backgroundColor = palette.accent;
    // Disabling changes the background only; the text colour is the same in both states.
    options.disabledBackgroundColor = palette.accentDisabled;
    options.disabledTextColor = palette.onAccent;
    options.onPressed = std::move(onPressed);
    options.minHeight = 50;
    options.radius = 6;
    auto* button = new MyButton(options, parent);
    button->setFixedHeight(50);
    return button;
}

MyButton* outlinedButton(const QString& text, std::function<void()> onPressed, QWidget* parent)
{
    const NasPalette& palette = NasPalette::current();
    MyButton::Options options;
    options.text = text;
    options.fontSize = 16;
    options.textColor = palette.accent;
    options.side = ButtonSide {palette.accent, 1.0};
    options.onPressed = std::move(onPressed);
    options.minHeight = 50;
    options.radius = 6;
    auto* button = new MyButton(options, parent);
    button->setFixedHeight(50);
    return button;
}

// A minimum width of 0 and side padding of 2 let a link sit close to the words around it, as in
// the agreement row.
MyButton* linkButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int fontSize)
{
    MyButton::Options options;
    options.text = text;
    options.fontSize = fontSize;
    options.textColor = NasPalette::current().accent;
    options.onPressed = std::move(onPressed);
    options.minHeight = 28;
    options.minWidth = 0;
    options.padding = QMargins(2, 0, 2, 0);
    return new MyButton(options, parent);
}

void addNextAndForgotPassword(QVBoxLayout* column, std::function<void()> onNext, std::function<void()> onForgot,
    QWidget* parent)
{
    const auto& table = nas_file_manager::t();
    column->addWidget(primaryButton(table.common().next(), std::move(onNext), parent));
    // Made without a parent; addLayout() below hands it to the column, which then owns it.
    auto* links = new QHBoxLayout;
    links->addStretch(1);
    links->addWidget(linkButton(table.login().forgotPassword(), std::move(onForgot), parent));
    column->addLayout(links);
}

// The filter is a child of the button and goes with it. Installing it twice still gives one click
// per key press, since the filter that runs first swallows the key.
void clickOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterClicks(button));
}

// Each arg() call fills the lowest number left, so the calls follow the numbers %1 to %6 and not
// their places in the text. The bottom border is 2 pixels in both states, merely transparent when
// not chosen, so the height stays the same. The rules name QPushButton and do not reach other
// kinds of button.
void styleTab(QAbstractButton* tab, bool chosen)
{
    const NasPalette& palette = NasPalette::current();
    tab->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 2px solid %1; border-radius: 0;"
                                      " padding: 0 %5px; font-size: %6px; font-weight: %2; color: %3; background: transparent; }"
                                      "QPushButton:focus { background: %4; }")
                           .arg(chosen ? cssColor(palette.accent) : QStringLiteral("transparent"))
                           .arg(chosen ? 600 : 400)
                           .arg(cssColor(chosen ? palette.accent : palette.text), cssColor(palette.accentTint))
                           .arg(tabPadding)
                           .arg(tabFontSize));
    // TabCell has no Q_OBJECT macro, so qobject_cast cannot be used. A tab that was never put in a
    // cell has no such property, the pointer is null and nothing is measured.
    if (auto* cell = dynamic_cast<TabCell*>(tab->property(tabCellProperty).value<QObject*>())) {
        cell->remeasure();
    }
}

// The content may be the tab itself or a widget that contains it; in the second case the first
// button found inside counts as the tab. Adding the content to the row makes it a child of the
// cell.
QWidget* tabCell(QWidget* content, QWidget* parent)
{
    auto* cell = new TabCell(parent);
    auto* tab = qobject_cast<QAbstractButton*>(content);
    if (tab == nullptr) {
        tab = content->findChild<QAbstractButton*>();
    }
    if (tab != nullptr) {
        cell->setTab(tab);
        tab->setProperty(tabCellProperty, QVariant::fromValue<QObject*>(cell));
    }
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(content);
    row->addStretch(1);
    return cell;
}

} // namespace LoginWidgets
