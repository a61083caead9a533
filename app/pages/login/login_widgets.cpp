#include "app/pages/login/login_widgets.h"

#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace LoginWidgets {

MyButton* primaryButton(const QString& text, std::function<void()> onPressed, QWidget* parent)
{
    MyButton::Options options;
    options.text = text;
    options.fontSize = 16;
    options.textColor = Qt::white;
    options.backgroundColor = accent;
    options.disabledBackgroundColor = accent.lighter(140);
    options.disabledTextColor = Qt::white;
    options.onPressed = std::move(onPressed);
    options.minHeight = 50;
    options.radius = 6;
    auto* button = new MyButton(options, parent);
    button->setFixedHeight(50);
    return button;
}

MyButton* outlinedButton(const QString& text, std::function<void()> onPressed, QWidget* parent)
{
    MyButton::Options options;
    options.text = text;
    options.fontSize = 16;
    options.textColor = accent;
    options.side = ButtonSide {accent, 1.0};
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
    options.textColor = accent;
    options.onPressed = std::move(onPressed);
    options.minHeight = 28;
    options.minWidth = 0;
    options.padding = QMargins(2, 0, 2, 0);
    return new MyButton(options, parent);
}

QVariantMap deviceListArguments(const QString& phoneNo, const QString& email, const QString& language,
    const QString& captcha, const QString& from)
{
    return QVariantMap {
        {QStringLiteral("phoneNo"), phoneNo},
        {QStringLiteral("email"), email},
        {QStringLiteral("language"), language},
        {QStringLiteral("captcha"), captcha},
        {QStringLiteral("pwd"), QString()},
        {QStringLiteral("from"), from},
    };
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

} // namespace LoginWidgets
