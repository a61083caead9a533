/*
 * Shows the metadata of the file named in the route's record, and redraws whenever the controller
 * reports a change. The constructor builds the fixed frame, connects the signal and starts the
 * load; showPanels() then rebuilds the row of panels and ends in retranslate(), which writes the
 * path and the state line. With no arguments, or a record without a path, the constructor stops
 * early and the label and layout pointers stay null, which the later methods test.
 */
#include "app/pages/poster/detail/film_meta_data_page.h"

#include "app/pages/poster/detail/library_picture_seams.h"

#include "app/pages/poster/detail/detail_arguments.h"
#include "app/pages/poster/help_page.h"
#include "app/pages/poster/widget/poster_scroll_style.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Limits the path before wrapAnywhere() nearly doubles its length.
constexpr int kLongestPath = 4096;

// A zero-width space between every two characters, so that a path wraps anywhere.
QString wrapAnywhere(const QString& text)
{
    QString wrapped;
    wrapped.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        wrapped.append(text.at(i));
        // No break is put after a high surrogate, since that would split a character made of two
        // code units, nor after the last character. "a/b" grows from three code units to five.
        if (!text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            wrapped.append(QChar(0x200B));
        }
    }
    return wrapped;
}

} // namespace

PageFactory FilmMetaDataPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new FilmMetaDataPage(context); };
}

FilmMetaDataPage::FilmMetaDataPage(const RouteContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("FilmMetaDataPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, NasPalette::current().posterBackground);
    setPalette(colours);
    const NasPalette& palette = NasPalette::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(46, 46, 46, 100);
    outer->addWidget(backWidget(context_, this), 0, Qt::AlignLeft);
    // Missing arguments end the page, while arguments that hold no usable record continue with an
    // empty one and end at the path test further down.
    if (!context_.arguments.isValid()) {
        Router* router = context_.router;
        // Delayed to the event loop because the page is not finished yet; Qt cancels the call if
        // the page is destroyed before then.
        QTimer::singleShot(0, this, [router] {
            posterGoBack(router);
        });
        outer->addStretch(1);
        return;
    }
    record_ = DetailArguments::recordOf(context_.arguments).value_or(SdkFilmsDetailList());
    if (QWidget* backdrop = LibraryPictureSeams::backdropView(record_, this)) {
        backdrop->lower();
    }
    outer->addSpacing(30);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    // A plain QWidget needs this attribute to paint a background that comes from a style sheet.
    // The "#panel" selector keeps the rule off the child widgets.
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#panel { background: %1; border-radius: 12px; }").arg(cssColor(palette.playerPanel)));
    outer->addWidget(panel, 1);
    if (record_.absolutePath().isEmpty()) {
        return;
    }
    const QString light = cssColor(palette.onPlayer);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(46, 23, 46, 23);
    auto* title = new QLabel(record_.title().left(500), panel);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; background: transparent;").arg(light));
    column->addWidget(title);
    column->addSpacing(18);
    pathLabel_ = new QLabel(panel);
    pathLabel_->setTextFormat(Qt::PlainText);
    pathLabel_->setWordWrap(true);
    pathLabel_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(light));
    column->addWidget(pathLabel_);
    column->addSpacing(15);
    state_ = new QLabel(panel);
    state_->setObjectName(QStringLiteral("state"));
    state_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(light));
    column->addWidget(state_);
    row_ = new QScrollArea(panel);
    row_->setFrameShape(QFrame::NoFrame);
    row_->setWidgetResizable(true);
    // The bar is shown even when the panels fit, so the height left for them does not change with
    // their number.
    row_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    row_->setStyleSheet(PosterScrollStyle::css());
    panelsBox_ = new QWidget(row_);
    panels_ = new QHBoxLayout(panelsBox_);
    panels_->setSpacing(50);
    panels_->setContentsMargins(0, 0, 0, 0);
    row_->setWidget(panelsBox_);
    column->addWidget(row_, 1);
    // Must come before load(), which emits changed() for the loading state before its first wait.
    // That first signal runs showPanels() at once, so the row and its layout must exist too.
    connect(&controller_, &FilmMetaController::changed, this, &FilmMetaDataPage::showPanels);
    retranslate();
    auto loading = controller_.load(record_.absolutePath());
    // The task object is dropped, but the QCoro coroutine keeps running and reports through
    // changed().
    Q_UNUSED(loading)
}

QStringList FilmMetaDataPage::panelHeadings() const
{
    QStringList headings;
    for (const MetaPanel& panel : controller_.panels()) {
        headings.append(panel.heading);
    }
    return headings;
}

// Gives an empty text while the page itself is not on screen, because isVisible() also depends on
// the parents.
QString FilmMetaDataPage::stateText() const
{
    return state_ != nullptr && state_->isVisible() ? state_->text() : QString();
}

void FilmMetaDataPage::showPanels()
{
    if (panels_ == nullptr) {
        return;
    }
    // An item taken from a layout belongs to the caller, so both it and its widget are deleted
    // here. The stretch added at the end has no widget, and deleting a null pointer is harmless.
    // Each box takes its labels and inner layout with it.
    while (QLayoutItem* item = panels_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString muted = cssColor(NasPalette::current().onPlayer);
    for (const MetaPanel& panel : controller_.panels()) {
        auto* box = new QWidget(panelsBox_);
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(5);
        auto* heading = new QLabel(panel.heading, box);
        heading->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; background: transparent;").arg(muted));
        lines->addWidget(heading);
        // Compares with the untranslated heading that FilmMetaPanels sets; a change there would
        // silently alter this spacing.
        lines->addSpacing(panel.heading == QLatin1String("General") ? 11 : 7);
        for (const MetaRow& row : panel.rows) {
            auto* line = new QLabel(row.label + row.value.left(300), box);
            line->setTextFormat(Qt::PlainText);
            line->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(muted));
            lines->addWidget(line);
        }
        lines->addStretch(1);
        panels_->addWidget(box, 0, Qt::AlignTop);
    }
    // Takes up the spare width so that the panels stay together at the left. It is cleared with
    // them on the next pass.
    panels_->addStretch(1);
    retranslate();
}

// Rewrites only the path and the state line. Headings and row labels in the panels are fixed
// texts, so a language change need not rebuild them.
void FilmMetaDataPage::retranslate()
{
    if (state_ == nullptr) {
        return;
    }
    const auto& t = nas_file_manager::t();
    pathLabel_->setText(t.poster().path() + wrapAnywhere(record_.absolutePath().left(kLongestPath)));
    // A failed call carries the device's code, which is turned into a message; an unreadable
    // answer has none to pass. With no default case, a compiler can warn about a state added
    // later.
    switch (controller_.state()) {
    case FilmMetaController::State::loading:
        state_->setText(t.task().loading());
        break;
    case FilmMetaController::State::failed:
        state_->setText(ErrorExtension::getErrorCode(controller_.error()));
        break;
    case FilmMetaController::State::unreadable:
        state_->setText(ErrorExtension::getErrorCode(QStringView()));
        break;
    case FilmMetaController::State::idle:
    case FilmMetaController::State::shown:
        state_->clear();
        break;
    }
    // A hidden label takes no room in the layout, so the panels move up when there is nothing to
    // report.
    state_->setVisible(!state_->text().isEmpty());
}

void FilmMetaDataPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
