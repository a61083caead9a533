/*
 * Joins a line edit, a clear button, an optional password switch and an optional code button in
 * one row and draws the border around them. Typed text passes the filters and goes to the
 * controller when there is one; the controller's signal writes back to the box only where the two
 * differ. Text changes end in isEmpty(), which refreshes the buttons when needed. The code button
 * starts getVCodeFlow(), which runs a countdown beside the request; both report through
 * codeFinished_ and currentSecond_, which updateCodeLabel() turns into label and action.
 */
#include "nas_core/widgets/my_text_field.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include <chrono>
#include <utility>

namespace {
const QString deleteIcon = QStringLiteral("login/zek_shop_icon_delete");
const QString shownIcon = QStringLiteral("login/zek_shop_icon_display");
const QString hiddenIcon = QStringLiteral("login/zek_shop_icon_hide");

QToolButton* iconBox(QWidget* parent, int width, int height, const QString& name, const QString& label,
    const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(width, height);
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::PointingHandCursor);
    // A click on the icon leaves the focus in the text box, and Tab passes the icon by.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(label);
    button->setAccessibleDescription(hint);
    button->setToolTip(QString());
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

void setIconOf(QToolButton* button, const QString& asset)
{
    // Keeps the name of the asset readable on the button, since the icon itself does not tell it.
    button->setProperty("asset", asset);
    button->setIcon(QIcon(AssetLoader::pixmap(asset, QSize(16, 16), button->devicePixelRatioF())));
}
} // namespace

// The gap is a quarter of the height left over by a 16 px icon: a height of 48 gives (48 - 16) / 4
// = 8. Heights under 16 are raised to 16, so the gap is never negative.
MyTextField::MyTextField(Options options, QWidget* parent)
    : QWidget(parent)
    , options_(std::move(options))
    , height_(qMax(16, static_cast<int>(options_.height)))
    , gap_((height_ - 16) / 4)
    , filters_(effectiveFilters(options_.keyboardType,
          options_.inputFormatters ? &*options_.inputFormatters : nullptr))
    , input_(new QLineEdit(this))
{
    setFixedHeight(height_);
    setAttribute(Qt::WA_StyledBackground, false);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QMargins padding = options_.contentPadding.value_or(QMargins(gap_, 0, gap_, 0));
    row->addSpacing(padding.left());

    input_->setObjectName(QStringLiteral("input"));
    input_->setFrame(false);
    // The box's font is set as it is polished (before it is measured or drawn): set now, the
    // box would lay its text out and load the font while the page is still being made.
    input_->installEventFilter(this);
    input_->setPlaceholderText(options_.hintText);
    input_->setEnabled(options_.enabled);
    input_->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Only the vertical padding goes into the box; the horizontal padding is made of spacers in
    // the row.
    input_->setTextMargins(0, padding.top(), 0, padding.bottom());
    input_->setAccessibleName(options_.hintText);
    if (options_.maxLength) {
        // A limit of 0 or less becomes 1. It is set before the first text, which is therefore cut
        // to it as well.
        input_->setMaxLength(qMax(1, *options_.maxLength));
    }
    if (options_.isPassword) {
        // Kept out of the input method and of selection copies while hidden.
        input_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    } else if (options_.keyboardType == KeyboardType::number || options_.keyboardType == KeyboardType::phone) {
        input_->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    const QColor text = options_.textColor.value_or(NasPalette::current().text);
    const QColor hint = options_.hintColor.value_or(NasPalette::current().placeholder);
    input_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1;"
                                         " lineedit-password-character: 8226; }")
                              .arg(cssColor(text)));
    QPalette palette = input_->palette();
    palette.setColor(QPalette::PlaceholderText, hint);
    palette.setColor(QPalette::Text, text);
    input_->setPalette(palette);
    row->addWidget(input_, 1);
    // The icon box next to it already holds gap_ of free space before its icon, so only the rest
    // is added: with a gap of 8, a padding of 20 adds 12 and one of 8 adds nothing.
    row->addSpacing(padding.right() - gap_ > 0 ? padding.right() - gap_ : 0);

    const int boxWidth = 2 * gap_ + 16;
    clearButton_ = iconBox(this, boxWidth, height_, options_.keyName + QStringLiteral("_delete"),
        QStringLiteral("清空"), QStringLiteral("清空输入框"));
    setIconOf(clearButton_, deleteIcon);
    row->addWidget(clearButton_);
    connect(clearButton_, &QToolButton::clicked, this, [this] {
        if (options_.controller != nullptr) {
            options_.controller->setText(QString());
        } else {
            // clear() does not emit textEdited, so the buttons must be refreshed by hand here.
            input_->clear();
            isEmpty();
        }
    });

    if (options_.isPassword) {
        eyeButton_ = iconBox(this, boxWidth, height_, options_.keyName + QStringLiteral("_showPwd"),
            QStringLiteral("密码可见开关"), QStringLiteral("密码是否可见"));
        row->addWidget(eyeButton_);
        connect(eyeButton_, &QToolButton::clicked, this, [this] {
            showPassword_ = !showPassword_;
            updateControls();
        });
    }

    if (options_.getVCode) {
        MyButton::Options code;
        code.fontSize = 14;
        code.minWidth = 90;
        code.minHeight = qMin(44, height_);
        code.radius = 4;
        code.textColor = NasPalette::current().accent;
        // The button is disabled during the countdown; the same colour keeps the seconds from
        // looking greyed out.
        code.disabledTextColor = code.textColor;
        code.onPressed = [this] {
            auto flow = getVCodeFlow();
            Q_UNUSED(flow) // guards this field after its wait
        };
        codeButton_ = new MyButton(std::move(code), this);
        codeButton_->setObjectName(QStringLiteral("getVerificationCode"));
        row->addWidget(codeButton_);
    }
    row->addSpacing(gap_);

    if (options_.controller != nullptr) {
        input_->setText(applyFilters(filters_, options_.controller->text()));
        connect(options_.controller, &TextController::textChanged, this, [this](const QString& value) {
            // setText() would move the cursor to the end, so a text that came from the box itself
            // is not written back while the user types.
            if (input_->text() != value) {
                input_->setText(value);
            }
            isEmpty();
        });
    }
    // textEdited comes from the user's edits and not from setText(), so corrections made in
    // onEdited() do not call it again.
    connect(input_, &QLineEdit::textEdited, this, &MyTextField::onEdited);
    connect(input_, &QLineEdit::returnPressed, this, &MyTextField::submitted);
    // Set directly, because isEmpty() acts only on a change, while the buttons need their first
    // state in any case.
    hasText_ = !input_->text().isEmpty();
    updateControls();
    updateCodeLabel();
}

MyTextField::~MyTextField()
{
    // The timer's callback holds a bare pointer to this field and must not outlive it.
    stopTimer();
}

void MyTextField::onEdited(const QString& typed)
{
    const QString filtered = applyFilters(filters_, typed);
    if (filtered != typed) {
        // Worked out before setText(), which moves the cursor. Typing "a" into "123" after the 2
        // gives "12a3" with the cursor at 3; the digit filter removes one character, so it returns
        // to 2. More characters removed than stand before the cursor would give a negative place,
        // hence the floor of 0.
        const int cursor = input_->cursorPosition() - static_cast<int>(typed.size() - filtered.size());
        input_->setText(filtered);
        input_->setCursorPosition(qMax(0, cursor));
    }
    if (options_.controller != nullptr) {
        options_.controller->setText(filtered);
    } else {
        isEmpty();
    }
}

// Returns nothing: it compares the box with hasText_ and refreshes the buttons only when the text
// turns empty or stops being so.
void MyTextField::isEmpty()
{
    const bool now = !input_->text().isEmpty();
    if (now != hasText_) {
        hasText_ = now;
        updateControls();
    }
}

void MyTextField::updateControls()
{
    clearButton_->setVisible(hasText_ && options_.enabled);
    // eyeButton_ is created only for a password field, so it must not be touched otherwise.
    if (options_.isPassword) {
        input_->setEchoMode(showPassword_ ? QLineEdit::Normal : QLineEdit::Password);
        setIconOf(eyeButton_, showPassword_ ? shownIcon : hiddenIcon);
    }
}

void MyTextField::updateCodeLabel()
{
    if (codeButton_ == nullptr) {
        return;
    }
    const auto& common = nas_core::t().common();
    const int second = currentSecond_.value_or(0);
    // Before the first countdown currentSecond_ has no value and counts as 0, which gives the
    // plain label rather than a number of seconds.
    codeButton_->setLabel(codeFinished_ || second < 1 ? common.smsCodeGet()
                                                      : common.secondRemaining({.second = second}));
    if (codeFinished_) {
        codeButton_->setOnPressed([this] {
            auto flow = getVCodeFlow();
            Q_UNUSED(flow) // guards this field after its wait
        });
    } else {
        // An empty action disables the button, so no second request can be started from it during
        // a countdown.
        codeButton_->setOnPressed({});
    }
}

// The countdown starts before the request is sent, so the button is blocked at once. An answer of
// true lets it run on and reports the fetch; false ends it early and offers the button again.
QCoro::Task<> MyTextField::getVCodeFlow()
{
    // An earlier timer goes first, so that two countdowns never lower currentSecond_ together.
    stopTimer();
    codeFinished_ = false;
    currentSecond_ = countdownSeconds;
    updateCodeLabel();
    timer_ = WorkerContext::current().clock().periodic(std::chrono::seconds(1), [this] { tick(); });

    const PageGuard alive {this};
    // A copy in the coroutine's own frame, so the function and what it captured last through the
    // wait even if the field is destroyed.
    const auto request = options_.getVCode;
    try {
        auto sending = request();
        const bool sent = co_await std::move(sending);
        // The field may have gone during the wait; no member may be read before this check.
        if (!alive) {
            co_return;
        }
        if (sent) {
            if (options_.onVCodeStatus) {
                options_.onVCodeStatus(VCodeStatus::fetch);
            }
            co_return;
        }
        stopTimer();
        codeFinished_ = true;
        updateCodeLabel();
    } catch (...) {
        // A request that failed outright leaves the countdown running to its end.
    }
}

// One second of the countdown. From 2 it goes to 1 and only the label changes; the next call
// reaches 0, frees the button, stops the timer and reports the end. The field's own state is
// settled before the caller's handler runs.
void MyTextField::tick()
{
    currentSecond_ = currentSecond_.value_or(0) - 1;
    if (*currentSecond_ <= 0) {
        codeFinished_ = true;
    }
    updateCodeLabel();
    if (*currentSecond_ >= 1) {
        return;
    }
    timer_->stop(); // released at the next start or with the field, not inside its own callback
    if (options_.onVCodeStatus) {
        options_.onVCodeStatus(VCodeStatus::end);
    }
}

// May be called with no timer running, as at the first request, and leaves timer_ null.
void MyTextField::stopTimer()
{
    if (timer_ != nullptr) {
        timer_->stop();
        timer_.reset();
    }
}

void MyTextField::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(options_.borderColor.value_or(NasPalette::current().border));
    pen.setWidthF(0.8);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 0.8 pen width, so that the whole stroke lies inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 4, 4);
}

bool MyTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == input_ && event->type() == QEvent::Polish) {
        // Needed only for the first polish, so the filter takes itself off.
        input_->removeEventFilter(this);
        // A font given to the box meanwhile stays.
        if (!input_->testAttribute(Qt::WA_SetFont)) {
            input_->setFont(NasTextStyles::font(14));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MyTextField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The label is fetched again in the new language; currentSecond_ is untouched, so a
        // running countdown goes on from the same second.
        updateCodeLabel();
    }
    QWidget::changeEvent(event);
}
