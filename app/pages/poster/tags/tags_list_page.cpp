/*
 * Puts the tag list on screen and connects it to its TagListController. The constructor opens the
 * controller with the route arguments, builds the widgets and subscribes to the controller's
 * changes, which all end in showHeader(). The first load waits for the first show event. The
 * filter button opens a side dialog whose pick goes to the controller's choose(), and a click on a
 * film pushes the detail route. If the arguments were refused, the page loads nothing and
 * navigates back.
 */
#include "app/pages/poster/tags/tags_list_page.h"

#include "app/pages/poster/all/all_list_page.h"
#include "app/pages/poster/all/film_grid_view.h"
#include "app/pages/poster/detail/detail_arguments.h"
#include "app/pages/poster/dialog/dialog_tag_list_widget.h"
#include "app/pages/poster/help_page.h"
#include "app/pages/poster/poster_sdk.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_sdk/util/worker_context.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

PageFactory TagsListPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new TagsListPage(context, posterLibraryOf(context)); };
}

TagsListPage::TagsListPage(const RouteContext& context, std::shared_ptr<PosterWallSdk> library, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , controller_(std::move(library), WorkerContext::current().clock())
{
    setObjectName(QStringLiteral("TagsListPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, NasPalette::current().posterBackground);
    setPalette(colours);
    setFocusPolicy(Qt::StrongFocus);
    // No signal is connected yet at this point, so the headingChanged() sent by open() reaches
    // nobody here; the showHeader() call further down fills in the first texts.
    opened_ = controller_.open(context_.arguments);

    const QString light = cssColor(NasPalette::current().onPlayer);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(46, 10, 46, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(backWidget(context_, this));
    top->addStretch(1);
    column->addLayout(top);
    auto* header = new QHBoxLayout;
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("heading"));
    heading_->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; background: transparent;").arg(light));
    // Tag names are data, so a name that contains markup must appear literally and not be rendered
    // as rich text.
    heading_->setTextFormat(Qt::PlainText);
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("counter"));
    counter_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(light));
    header->addWidget(heading_, 1);
    header->addWidget(counter_);
    column->addLayout(header);
    column->addSpacing(23);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("error"));
    error_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(light));
    error_->hide();
    column->addWidget(error_);
    grid_ = new FilmGridView(controller_.films(), 0.7, this);
    column->addWidget(grid_, 1);

    // This button is in no layout; resizeEvent() places it over the left margin.
    filter_ = new QToolButton(this);
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setAutoRaise(true);
    filter_->setCursor(Qt::PointingHandCursor);
    filter_->setIconSize(QSize(24, 18));
    filter_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("poster/icon_sort"), QSize(24, 18), 2.0,
        NasPalette::current().onPlayer)));
    filter_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(filter_, &QToolButton::clicked, this, &TagsListPage::openFilterDialog);

    // The grid only reports the row. The controller's counter works out the number, and its change
    // signal brings it back to showHeader().
    connect(grid_, &FilmGridView::tileEntered, this, [this](int row) { controller_.counter().entered(row); });
    connect(grid_, &FilmGridView::tileClicked, this, &TagsListPage::openFilm);
    connect(&controller_.counter().counter, &Observable::changed, this, &TagsListPage::showHeader);
    connect(&controller_.films().total, &Observable::changed, this, &TagsListPage::showHeader);
    connect(&controller_, &TagListController::headingChanged, this, &TagsListPage::showHeader);
    // By now the controller has stored the error text, so only the visibility is left to switch.
    // After a failure the scroll position is left alone.
    connect(&controller_, &TagListController::chosen, this, [this](bool ok) {
        error_->setVisible(!ok);
        // Another list: it starts at its top, not where the last one was scrolled to.
        if (ok) {
            grid_->scrollToTop();
        }
        showHeader();
    });
    showHeader();
    if (!opened_) {
        Router* router = context_.router;
        // Going back waits for the event loop, so the page isn't navigated away from while it is
        // still being constructed. With `this` as the context, the call is dropped if the page is
        // destroyed first.
        QTimer::singleShot(0, this, [router] {
            posterGoBack(router);
        });
    }
}

QString TagsListPage::headingText() const
{
    return heading_->text();
}

QString TagsListPage::counterText() const
{
    return counter_->text();
}

QString TagsListPage::errorText() const
{
    // isVisible() is also false while the page itself isn't shown, so the text is reported only
    // when the user can see it.
    return error_->isVisible() ? error_->text() : QString();
}

void TagsListPage::showHeader()
{
    // The name is cut to 500 characters before it is measured, which bounds the work for a very
    // long one; the elision then fits it into 600 pixels.
    heading_->setText(heading_->fontMetrics().elidedText(controller_.heading().left(500), Qt::ElideRight, 600));
    // The left number comes from the hover counter and the right one is the loader's total for the
    // filter, not the number of films loaded so far.
    counter_->setText(QStringLiteral("%1/%2").arg(controller_.counter().counter.value()).arg(controller_.films().total.value()));
    error_->setText(controller_.choiceError());
}

void TagsListPage::openFilterDialog()
{
    DialogHost* host = context_.dialogs;
    if (host == nullptr) {
        return;
    }
    // The page type picks the dialog's tag, the list of names and the panel class, and these three
    // have to agree.
    const bool quality = controller_.pageType() == 1;
    const QString tag = QString::fromLatin1(quality ? qualityDialog : tagDialog);
    const int height = host->height();
    // The pick arrives later, when the page or the host may already be gone. The guarded pointers
    // turn null in that case, and the handler checks each one separately.
    QPointer<TagsListPage> page(this);
    PosterWallSdk& library = controller_.library();
    const int focus = controller_.focusIndex();
    DialogOptions options;
    options.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    options.clearBackdrop = true;
    QPointer<DialogHost> guardedHost(host);
    auto shown = host->show(tag, [&library, quality, focus, height, page, host = guardedHost, tag]() -> QWidget* {
        QStringList names;
        for (const SdkContentTagListData& entry : quality ? library.qualityTagList : library.contentTagList) {
            names.append(entry.name());
        }
        DialogTagListWidget* panel = quality ? new DialogImageQualityWidget(names, focus)
                                             : new DialogTagListWidget(DialogTagListWidget::contentEntries(names), focus, 260);
        panel->setFixedHeight(height);
        QObject::connect(panel, &DialogTagListWidget::picked, panel, [page, host, tag](int tagType, QString name, int index) {
            if (page != nullptr) {
                // The returned task is dropped on purpose: a QCoro task starts at once and runs on
                // without its handle, so the dialog can close while the films are still loading.
                auto choosing = page->controller_.choose(tagType, std::move(name), index);
                Q_UNUSED(choosing)
            }
            if (host != nullptr) {
                host->close(tag);
            }
        });
        // The scrolling is put off to the next turn of the event loop, after the panel has been
        // returned to the host. The panel as context cancels it if the panel is destroyed before
        // then.
        QTimer::singleShot(0, panel, [panel, height] { panel->scrollForSelection(height); });
        return panel;
    }, options);
    Q_UNUSED(shown)
}

void TagsListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page can be shown many times, for instance after being hidden, and the flag keeps those
    // later shows from loading again. F5 is the way to reload.
    if (!loadedOnce_ && opened_) {
        loadedOnce_ = true;
        auto loading = controller_.films().refresh();
        Q_UNUSED(loading)
    }
}

void TagsListPage::keyPressEvent(QKeyEvent* event)
{
    // F5 is consumed only on an opened page; otherwise it goes to the base class like other keys.
    // The strong focus policy set in the constructor lets the page receive keys.
    if (event->key() == Qt::Key_F5 && opened_) {
        auto loading = controller_.films().refresh();
        Q_UNUSED(loading)
        return;
    }
    QWidget::keyPressEvent(event);
}

void TagsListPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The heading is translated when it is read, so setting it again is enough to switch its
        // language.
        showHeader();
    }
    QWidget::changeEvent(event);
}

void TagsListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button is 40 pixels high and centred: in a page 800 high it covers y from 380 to 420.
    // Raising it keeps it above the siblings it may overlap.
    filter_->setGeometry(10, height() / 2 - 20, 40, 40);
    filter_->raise();
}

void TagsListPage::openFilm(int row)
{
    // The list is taken once, so the bounds check, the chosen film and the list handed to the
    // detail page all refer to the same films. A row outside it is ignored.
    const QList<SdkFilmsDetailList> shown = controller_.films().data();
    if (row < 0 || row >= shown.size() || context_.router == nullptr) {
        return;
    }
    context_.router->push(QStringLiteral("/home/posterPage/filmDetail"),
        DetailArguments::of(shown.at(row), row, FilmStatus::allFilm, shown));
}
