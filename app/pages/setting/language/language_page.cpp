/*
 * Builds one clickable row per supported language and applies the chosen one. A click or key press
 * runs the row's callback, which switches the locale, stores the tag, queues a rebuild and emits
 * languageChosen. Rows fix their look when constructed, so a new current language shows only
 * through rebuildRows, which also runs on a language change event.
 */
#include "app/pages/setting/language/language_page.h"

#include "app/pages/setting/widgets/container_border_radius_widget.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/widgets/translation_select.h"
#include "nas_i18n/saved_language.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// A row that reports a click and Enter.
class LanguageRow final : public QWidget {
public:
    LanguageRow(const QString& tag, bool current, std::function<void()> chosen, QWidget* parent)
        : QWidget(parent)
        , chosen_(std::move(chosen))
    {
        setObjectName(QStringLiteral("language_") + tag);
        setProperty("current", current);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // A plain QWidget subclass paints a style sheet background only with this attribute.
        setAttribute(Qt::WA_StyledBackground, true);
        setFixedHeight(52);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(4, 0, 4, 0);
        auto* name = new QLabel(LanguagePage::languageName(tag), this);
        name->setObjectName(QStringLiteral("languageName"));
        const NasPalette& palette = NasPalette::current();
        name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;")
                .arg(cssColor(current ? palette.heading : palette.secondaryText)));
        line->addWidget(name, 1);
        if (current) {
            // In the accent: the asset's own grey read as a disabled mark.
            auto* check = new LoadAssetImage(QStringLiteral("mine/icon_aria2_drawer_selected"), 12, 12, this, palette.accent);
            check->setObjectName(QStringLiteral("languageCheck"));
            line->addWidget(check);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The row still gets the release after the pointer was dragged off it, so the position
        // test lets the user cancel a press.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            chosen_();
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            chosen_();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> chosen_;
};

// The tag is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<> switchTo(QString tag)
{
    auto setting = nas_core::LocaleSettings::setLocaleRaw(tag);
    co_await std::move(setting);
}

} // namespace

LanguagePage::LanguagePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("languagePage"));
    auto* body = new QWidget;
    rows_ = new QVBoxLayout(body);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The body is made without a parent and handed to the container; rebuildRows reaches it again
    // as the parent widget of rows_.
    outer->addWidget(new ContainerBorderRadiusWidget(body, this));
    rebuildRows();
}

QString LanguagePage::languageName(const QString& tag) { return TranslationSelect::languageName(tag); }

QStringList LanguagePage::tags()
{
    QStringList made;
    for (const auto& codes : nas_core::AppLocaleUtils::supportedCodes()) {
        made.append(nas_i18n::tagOf(codes));
    }
    return made;
}

// Static and tied to qApp rather than to a page, so a switch under way does not depend on the page
// staying open.
void LanguagePage::choose(const QString& tag)
{
    // Neither step is awaited: every table follows the one switch, and the store writes behind.
    QCoro::connect(switchTo(tag), qApp, [] { });
    SpUtil::putString(QString::fromLatin1(nas_i18n::kLanguageKey), tag);
}

void LanguagePage::rebuildRows()
{
    // takeAt gives up ownership of the item but not of its widget, so both are deleted. The
    // trailing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList all = tags();
    // The locale's enum value is used as a row position, so the enum must keep the order of
    // supportedCodes: value 1 marks the second row.
    const auto current = static_cast<qsizetype>(nas_core::LocaleSettings::currentLocale());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString tag = all.at(i);
        rows_->addWidget(new LanguageRow(tag, i == current, [this, tag] {
            choose(tag);
            // The row that was clicked is among those rebuilt: rebuild after its event.
            QMetaObject::invokeMethod(this, &LanguagePage::rebuildRows, Qt::QueuedConnection);
            emit languageChosen(tag);
        }, rows_->parentWidget()));
    }
    // Takes the spare height, so the rows stay together at the top.
    rows_->addStretch(1);
}

void LanguagePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        rebuildRows();
    }
    QWidget::changeEvent(event);
}
