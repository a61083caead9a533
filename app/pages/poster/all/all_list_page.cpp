/*
 * Shows the films of one list kind in a paged grid and opens the detail of a clicked one. The
 * constructor reads the kind from the route argument, gives the loader its request and then builds
 * the grid on that loader; loading itself waits for the first show. Hovered rows go from the grid
 * into the counter, and a change of either the counter or the total rewrites the label.
 */
#include "app/pages/poster/all/all_list_page.h"

#include "app/pages/poster/all/film_grid_view.h"
#include "app/pages/poster/detail/detail_arguments.h"
#include "app/pages/poster/help_page.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_router/router.h"
#include "nas_sdk/util/worker_context.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

std::shared_ptr<PosterWallSdk> posterLibraryOf(const RouteContext& context)
{
    // A context with its own registry takes precedence over the global one, so pages opened with
    // the same registry look for the library in the same place.
    ControllerRegistry& registry = context.controllers != nullptr ? *context.controllers : ControllerRegistry::global();
    return PosterWallSdk::findOrRegister(registry);
}

PageFactory AllListPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new AllListPage(context, posterLibraryOf(context)); };
}

AllListPage::AllListPage(const RouteContext& context, std::shared_ptr<PosterWallSdk> library, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , library_(std::move(library))
    , counter_(WorkerContext::current().clock())
{
    setObjectName(QStringLiteral("AllListPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, NasPalette::current().posterBackground);
    setPalette(colours);
    setFocusPolicy(Qt::StrongFocus);
    // Only integer arguments are taken. A missing one or a string leaves kind_ at -1, which is
    // none of the known kinds.
    if (context_.arguments.typeId() == QMetaType::Int || context_.arguments.typeId() == QMetaType::LongLong) {
        kind_ = context_.arguments.toInt();
    }
    // Must precede the first refresh(), which loads what this request describes.
    films_.setRequest(FilmListRequest::ofKind(kind_));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(46, 46, 46, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(backWidget(context_, this));
    header->addStretch(1);
    counterLabel_ = new QLabel(this);
    counterLabel_->setObjectName(QStringLiteral("counter"));
    counterLabel_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;")
                                     .arg(cssColor(NasPalette::current().onPlayer)));
    header->addWidget(counterLabel_);
    column->addLayout(header);
    grid_ = new FilmGridView(films_, 0.75, this);
    column->addWidget(grid_, 1);

    connect(grid_, &FilmGridView::tileEntered, this, [this](int row) { counter_.entered(row); });
    connect(grid_, &FilmGridView::tileClicked, this, &AllListPage::openFilm);
    connect(&counter_.counter, &Observable::changed, this, &AllListPage::showCounter);
    connect(&films_.total, &Observable::changed, this, &AllListPage::showCounter);
    // The connections report only later changes, so the label needs its first text here.
    showCounter();
}

QString AllListPage::counterText() const
{
    return QStringLiteral("%1/%2").arg(counter_.counter.value()).arg(films_.total.value());
}

void AllListPage::showCounter()
{
    counterLabel_->setText(counterText());
}

void AllListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page can be shown many times. Later shows keep the list as it is, and F5 is the way to
    // load it again.
    if (!loadedOnce_) {
        loadedOnce_ = true;
        // The result is not awaited; a new total reaches the label through the connection made in
        // the constructor.
        auto loading = films_.refresh();
        Q_UNUSED(loading)
    }
}

void AllListPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        auto loading = films_.refresh();
        Q_UNUSED(loading)
        return;
    }
    QWidget::keyPressEvent(event);
}

void AllListPage::openFilm(int row)
{
    const QList<SdkFilmsDetailList> shown = films_.data();
    // A click on a row that the current list does not have, or on a page without a router, does
    // nothing.
    if (row < 0 || row >= shown.size() || context_.router == nullptr) {
        return;
    }
    // The row is an index into the list passed with it, so both must come from the same copy.
    context_.router->push(QStringLiteral("/home/posterPage/filmDetail"),
        DetailArguments::of(shown.at(row), row, FilmStatus::allFilm, shown));
}
