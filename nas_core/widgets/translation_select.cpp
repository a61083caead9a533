/*
 * Shows an icon with an arrow that opens a list of languages anchored to it, and applies the
 * language picked there. Mouse and keyboard both go through toggle(), which either closes the open
 * pop-up or calls showDialog(). The dialog host gets a function that builds one row per supported
 * locale, and a callback that resets open_ and the arrow on closing. A picked row starts the
 * switch in a free coroutine and then closes the pop-up by its tag.
 */
#include "nas_core/widgets/translation_select.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_parts.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/util/sp_util.h"
#include "nas_i18n/saved_language.h"

#include <QCoro/QCoroTask>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>

namespace {
// Every table follows the one program-wide language, so the kit's own table switches them all.
QCoro::Task<> chooseLanguage(QString tag)
{
    // The tag is a by-value parameter, so the coroutine keeps its own copy across the wait, even
    // if the row that started it is gone.
    auto setting = nas_core::LocaleSettings::setLocaleRaw(tag);
    co_await std::move(setting);
    // Stored only after the switch has finished; an exception from it would leave the saved
    // language as it was.
    SpUtil::putString(QString::fromLatin1(nas_i18n::kLanguageKey), tag);
}

QWidget* languageRow(const nas_i18n::LocaleCodes& codes, bool current, QWidget* parent)
{
    const QString tag = nas_i18n::tagOf(codes);
    QString name = TranslationSelect::languageName(tag);
    // A supported locale without a fixed name still gets a row, labelled with the translated word
    // for unknown.
    if (name.isEmpty()) {
        name = nas_core::t().common().unknown();
    }
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("language_") + tag);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* mark = new LoadAssetImage(current ? QStringLiteral("login/icon_terminal_verification_success")
                                            : QStringLiteral("login/icon_round_normal"),
        16, 16, row, current ? NasPalette::current().accent : NasPalette::current().placeholder);
    mark->setObjectName(QStringLiteral("mark"));
    mark->setProperty("selected", current);
    line->addWidget(mark);
    line->addWidget(new QLabel(name, row), 1);

    MyButton::Options o;
    o.child = row;
    o.textColor = NasPalette::current().text;
    o.minHeight = 40;
    o.minWidth = 148;
    o.padding = QMargins(12, 0, 12, 0);
    // Captures just the tag, not the row or its parent, as the click itself closes the pop-up they
    // belong to. Dropping the task object does not cancel the coroutine.
    o.onPressed = [tag] {
        auto choosing = chooseLanguage(tag);
        Q_UNUSED(choosing) // runs on by itself; it touches no widget
        if (DialogHost* host = DialogHost::instance()) {
            host->close(TranslationSelect::popupTag);
        }
    };
    auto* button = new MyButton(std::move(o), parent);
    button->setObjectName(QStringLiteral("row_") + tag);
    button->setAccessibleName(name);
    return button;
}
} // namespace

TranslationSelect::TranslationSelect(std::optional<QString> iconTranslate, QWidget* parent)
    : QWidget(parent)
    , icon_(new LoadAssetImage(iconTranslate.value_or(QStringLiteral("login/translate")), 20, 20, this))
    , arrow_(new LoadAssetImage(QStringLiteral("mine/icon_download_app_arrow"), 10, 10, this))
{
    setObjectName(QStringLiteral("translationSelect"));
    setCursor(Qt::PointingHandCursor);
    // Lets the Tab key reach this view, so that keyPressEvent() can open the list without a mouse.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(nas_core::t().mine().language());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    row->addWidget(icon_);
    row->addWidget(arrow_);
}

// Matches whole tags exactly: "zh_CN" has a name, while "zh" or "zh-CN" gives an empty string. The
// names are not translated, so they read the same in every interface language.
QString TranslationSelect::languageName(const QString& tag)
{
    if (tag == QLatin1String("en")) {
        return QStringLiteral("English");
    }
    if (tag == QLatin1String("zh_CN")) {
        return QStringLiteral("简体中文");
    }
    return {};
}

void TranslationSelect::setIconColor(const QColor& colour)
{
    icon_->setColor(colour);
    arrow_->setColor(colour);
}

void TranslationSelect::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    toggle();
}

void TranslationSelect::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        toggle();
        return;
    }
    // Other keys go to the base class, which leaves them for the parent widget.
    QWidget::keyPressEvent(event);
}

void TranslationSelect::toggle()
{
    if (open_) {
        if (DialogHost* host = DialogHost::instance()) {
            host->close(popupTag);
        }
        // May repeat what the onClosed callback has already done, which is harmless, and also
        // resets the state when there is no host.
        setOpen(false);
        return;
    }
    showDialog();
}

void TranslationSelect::showDialog(std::function<void()> onClosed)
{
    DialogHost* host = DialogHost::instance();
    // Without a host nothing opens, open_ stays false and `onClosed` is not called.
    if (host == nullptr) {
        return;
    }
    // Set before show(), so that a close reported during that call would still end with open_
    // false.
    setOpen(true);
    DialogOptions options;
    options.anchor = this;
    // The pop-up can close after this view is gone, so the guard is tested before the view is
    // touched. The caller's own callback runs in either case.
    options.onClosed = [this, alive = PageGuard {this}, onClosed = std::move(onClosed)](const DialogResult&) {
        if (alive) {
            setOpen(false);
        }
        if (onClosed) {
            onClosed();
        }
    };
    // The builder captures nothing and reads the palette and current locale when it runs, so the
    // mark reflects the language at that moment.
    host->show(popupTag, [] {
        auto* card = new DialogCard(180, std::nullopt, 8);
        card->setObjectName(QStringLiteral("translationPopup"));
        auto* shadow = new QGraphicsDropShadowEffect(card);
        shadow->setBlurRadius(16);
        shadow->setOffset(0, 2);
        shadow->setColor(NasPalette::current().shadow);
        card->setGraphicsEffect(shadow);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(0);
        const auto current = nas_core::LocaleSettings::currentLocale();
        const auto codes = nas_core::AppLocaleUtils::supportedCodes();
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // Compares the locale's enumeration value with the position in the list, so both must
            // keep the same order; otherwise the wrong row is marked.
            const bool isCurrent = static_cast<std::size_t>(current) == i;
            column->addWidget(languageRow(codes[i], isCurrent, card));
        }
        return card;
    }, std::move(options));
}

void TranslationSelect::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setAccessibleName(nas_core::t().mine().language());
    }
    QWidget::changeEvent(event);
}

void TranslationSelect::setOpen(bool open)
{
    open_ = open;
    arrow_->setProperty("turned", open);
    // Half a turn while open: the arrow's glyph points down when closed and up when open.
    arrow_->setImage(open ? QStringLiteral("mine/icon_download_app_arrow_up") : QStringLiteral("mine/icon_download_app_arrow"));
}
