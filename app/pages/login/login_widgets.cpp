#include "app/pages/login/login_widgets.h"

#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Clicks the button it watches on Enter and Return.
class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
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

} // namespace

namespace LoginWidgets {

MyButton* primaryButton(const QString& text, std::function<void()> onPressed, QWidget* parent)
{
    const NasPalette& palette = NasPalette::current();
    MyButton::Options options;
    options.text = text;
    options.fontSize = 16;
    options.textColor = palette.onAccent;
    options.backgroundColor = palette.brand;
    options.disabledBackgroundColor = palette.brand.lighter(140);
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
    options.textColor = palette.brand;
    options.side = ButtonSide {palette.brand, 1.0};
    options.onPressed = std::move(onPressed);
    options.minHeight = 50;
    options.radius = 6;
    auto* button = new MyButton(options, parent);
    button->setFixedHeight(50);
    return button;
}

MyButton* linkButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int fontSize)
{
    MyButton::Options options;
    options.text = text;
    options.fontSize = fontSize;
    options.textColor = NasPalette::current().brand;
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
    auto* links = new QHBoxLayout;
    links->addStretch(1);
    links->addWidget(linkButton(table.login().forgotPassword(), std::move(onForgot), parent));
    column->addLayout(links);
}

void clickOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterClicks(button));
}

void styleTab(QAbstractButton* tab, bool chosen)
{
    const NasPalette& palette = NasPalette::current();
    tab->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 2px solid %1; border-radius: 0;"
                                      " padding: 0 6px; font-size: 16px; font-weight: %2; color: %3; background: transparent; }"
                                      "QPushButton:focus { background: %4; }")
                           .arg(chosen ? cssColor(palette.brand) : QStringLiteral("transparent"))
                           .arg(chosen ? 600 : 400)
                           .arg(cssColor(chosen ? palette.brand : palette.text), cssColor(palette.accentTint)));
}

QWidget* tabCell(QWidget* content, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(content);
    row->addStretch(1);
    return cell;
}

} // namespace LoginWidgets
