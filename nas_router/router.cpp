/*
 * Keeps a stack of open routes, each a record that ties a page to its controller scope, its
 * overlay id and the future its opener holds. Opening a name settles the redirects, runs the
 * bindings and the page factory inside a new scope, adds the page to the widget stack and then
 * shows it. When a route closes while the router lives on, the route that stays on top is shown
 * first; then the closed one's dialogs go, its page is scheduled for deletion and its future
 * completes. The scope outlasts the page, so a page can still use its controllers while it is
 * being destroyed.
 */
#include "nas_router/router.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widgets/layout_deferral.h"
#include "nas_sdk/util/completer.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QUrlQuery>

#include <utility>

// Held on the heap so that the context given to the page factory and by currentContext() keeps its
// address while the record moves between lists. The page is a guarded pointer, since the widget
// may be deleted by something other than this router.
struct Router::Record {
    RouteContext context;
    QPointer<QWidget> page;
    ControllerRegistry::ScopeId scope = 0;
    DialogHost::RouteId id = 0;
    Completer<QVariant> result;
};

namespace {
// Unique across every router of the run, so that nested routers of one overlay never share one.
DialogHost::RouteId nextRouteId()
{
    static DialogHost::RouteId last = 0; // UI thread only
    // Counting starts at 1, so the 0 of a fresh record is not an id handed out here.
    return ++last;
}

// "/file?path=/a" gives "/file" and {path: "/a"}; explicit parameters win over the name's.
std::pair<QString, QMap<QString, QString>> splitQuery(const QString& name, const QMap<QString, QString>& given)
{
    const qsizetype mark = name.indexOf(QLatin1Char('?'));
    if (mark < 0) {
        return {name, given};
    }
    QMap<QString, QString> query;
    // Values arrive percent-decoded and a repeated key keeps its last value: "?a=1&a=2%2F3" gives
    // {a: "2/3"}.
    const QUrlQuery parsed(name.mid(mark + 1));
    for (const auto& [key, value] : parsed.queryItems(QUrl::FullyDecoded)) {
        query.insert(key, value);
    }
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        query.insert(it.key(), it.value());
    }
    return {name.left(mark), query};
}
} // namespace

Router::Router(ControllerRegistry& registry, DialogHost* dialogs, QWidget* parent)
    : QStackedWidget(parent)
    , registry_(registry)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("router"));
}

Router::Router(const PageContext& outer, QWidget* parent)
    : Router(outer.controllers != nullptr ? *outer.controllers : ControllerRegistry::global(), outer.dialogs, parent)
{
}

Router::~Router()
{
    // Pages first, then what they registered; the newest route first.
    tellAllReleased();
    while (!records_.empty()) {
        std::unique_ptr<Record> record = std::move(records_.back());
        records_.pop_back();
        // Deleted by hand because the base class would delete its child widgets only after
        // records_ and the other members are gone. A page already deleted is null here, which
        // delete accepts.
        delete record->page.data();
        registry_.releaseScope(record->scope);
        record->result.complete(QVariant());
    }
}

void Router::addRoutes(const std::vector<RouteEntry>& entries)
{
    // Appending may reallocate routes_, so pointers given out earlier by findRoute() or resolve()
    // must not be used afterwards; bindings and page factories must not add routes to the router
    // that is building them.
    for (FlatRoute& route : flattenRoutes(entries)) {
        routes_.push_back(std::move(route));
    }
}

void Router::setUnknownRoute(RouteEntry entry)
{
    if (entry.path.isEmpty()) {
        entry.path = unknownRouteName;
    }
    std::vector<FlatRoute> flat = flattenRoutes({entry});
    // Flattening puts the entry itself first, so only that is kept and its children are dropped.
    unknownRoute_ = std::move(flat.front());
}

// Compares the whole path exactly, so a query has to be cut off first. Of two routes with the same
// name the one registered first wins, and the table comes before the unknown route.
const FlatRoute* Router::findRoute(const QString& name) const
{
    for (const FlatRoute& route : routes_) {
        if (route.name == name) {
            return &route;
        }
    }
    if (unknownRoute_ && unknownRoute_->name == name) {
        return &*unknownRoute_;
    }
    return nullptr;
}

// Follows redirects by name only and builds nothing. Each round looks the name up and asks its
// middlewares in order, outermost parent first; the first one that answers decides, and the new
// name is then checked from the start by its own middlewares. Opening the unknown route by its own
// name finds it like any other route, so its middlewares do run and `unknown` stays false.
Router::Resolution Router::resolve(const QString& name) const
{
    Resolution resolution;
    resolution.name = splitQuery(name, {}).first;
    for (;;) {
        const FlatRoute* route = findRoute(resolution.name);
        if (route == nullptr) {
            // Unknown names are not checked by any middleware.
            resolution.unknown = true;
            resolution.route = unknownRoute_ ? &*unknownRoute_ : nullptr;
            if (unknownRoute_) {
                resolution.name = unknownRoute_->name;
            }
            return resolution;
        }
        std::optional<QString> target;
        for (const auto& middleware : route->middlewares) {
            if (middleware == nullptr) {
                continue;
            }
            target = middleware->redirect(resolution.name);
            if (target) {
                break;
            }
        }
        // A redirect to the name already being checked counts as settled; without this, a parent's
        // middleware that sends everything below it to "/a/login" would loop on "/a/login" itself.
        if (!target || splitQuery(*target, {}).first == resolution.name) {
            resolution.route = route;
            return resolution;
        }
        // With a limit of 10, the tenth redirect is still followed and the eleventh gives up.
        if (++resolution.redirects > maxRedirects) {
            qWarning("route %s: redirects do not settle; showing the unknown route", qPrintable(name));
            resolution.loopCapped = true;
            resolution.unknown = true;
            resolution.route = unknownRoute_ ? &*unknownRoute_ : nullptr;
            resolution.name = unknownRoute_ ? unknownRoute_->name : resolution.name;
            return resolution;
        }
        resolution.name = splitQuery(*target, {}).first;
    }
}

std::unique_ptr<Router::Record> Router::build(const QString& name, const QVariant& arguments,
    const QMap<QString, QString>& query)
{
    auto [path, parameters] = splitQuery(name, query);
    const Resolution resolution = resolve(path);
    auto record = std::make_unique<Record>();
    record->context.name = resolution.name;
    // A redirected opening starts afresh: the first route's arguments are not handed on.
    if (resolution.redirects == 0 && !resolution.unknown) {
        record->context.arguments = arguments;
        record->context.query = parameters;
    }
    record->context.router = this;
    record->context.controllers = &registry_;
    record->context.dialogs = dialogs_.data();
    record->scope = registry_.newScope();
    record->id = nextRouteId();

    QWidget* page = nullptr;
    {
        // Bindings run before the page factory so that the page can find what they registered.
        // Both run while the guard is alive, which puts their registrations in this route's scope.
        const ControllerRegistry::ScopeGuard scope(registry_, record->scope);
        if (resolution.route != nullptr) {
            for (const auto& binding : resolution.route->bindings) {
                if (binding != nullptr) {
                    binding->dependencies(registry_);
                }
            }
            if (resolution.route->page) {
                page = resolution.route->page(record->context);
            }
        }
    }
    // Reached when there is no route at all, when the route has no factory and when the factory
    // returns null, so show() gets a widget in each case.
    if (page == nullptr) {
        page = new QLabel(QStringLiteral("page not found!"));
    }
    page->setProperty("routeName", record->context.name);
    record->page = page;
    const LayoutDeferral deferral(this, page);
    addWidget(page);
    return record;
}

void Router::show(Record& record, bool animate)
{
    QWidget* page = record.page;
    if (page == nullptr) {
        return;
    }
    setCurrentWidget(page);
    const FlatRoute* route = findRoute(record.context.name);
    // The route is looked up by its resolved name, so a redirected opening uses the transition of
    // the page it ended on. In a router 800 wide the page moves from x = 800 to 0; at width 0
    // there is no distance to slide.
    if (animate && animations_ && route != nullptr && route->transition == RouteTransition::fromRight && width() > 0) {
        // Slides in from the right edge; the animation belongs to the page and ends with it.
        auto* slide = new QPropertyAnimation(page, "pos", page);
        slide->setDuration(250);
        slide->setStartValue(QPoint(width(), 0));
        slide->setEndValue(QPoint(0, 0));
        slide->setEasingCurve(QEasingCurve::OutCubic);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // A nested router on a page that is not shown (a page under another) leaves the top alone;
    // its page's router tells the overlay when that page comes back.
    if (isVisibleTo(window())) {
        tellTop(record);
    }
    Q_EMIT routeChanged(record.context.name);
}

void Router::tellTop(const Record& record)
{
    if (dialogs_ == nullptr) {
        return;
    }
    dialogs_->routeBecameTop(record.id);
    if (record.page == nullptr) {
        return;
    }
    // Outer navigators come before the ones inside them, so the innermost shown one is told last.
    for (const Router* nested : record.page->findChildren<Router*>()) {
        if (nested->dialogs_ == dialogs_ && !nested->records_.empty() && nested->isVisibleTo(record.page)) {
            dialogs_->routeBecameTop(nested->records_.back()->id);
        }
    }
}

void Router::tellAllReleased()
{
    if (dialogs_ == nullptr) {
        return;
    }
    // Newest first, the same order in which the routes are closed.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        dialogs_->routeReleased((*it)->id);
    }
}

void Router::release(std::unique_ptr<Record> record, const QVariant& result)
{
    QWidget* page = record->page;
    const ControllerRegistry::ScopeId scope = record->scope;
    // The dialogs over the route, and over the routes of navigators inside its page, close now,
    // not when the page is deleted later.
    if (page != nullptr) {
        // Only the overlay is told here. The nested routers keep their records until they are
        // destroyed with the page, and their futures complete then.
        for (Router* nested : page->findChildren<Router*>()) {
            nested->tellAllReleased();
        }
    }
    if (dialogs_ != nullptr) {
        dialogs_->routeReleased(record->id);
    }
    if (page != nullptr) {
        removeWidget(page);
        page->hide();
        // Deleted later, since the call may come from inside the page (a back button); its
        // controllers go once it is gone.
        ControllerRegistry* registry = &registry_;
        // Captures the registry and the scope by value instead of this router: the page remains
        // its child after removeWidget(), so it may be destroyed from the base destructor, when
        // the router's own members are gone. The registry therefore has to outlive the page.
        connect(page, &QObject::destroyed, page, [registry, scope] { registry->releaseScope(scope); });
        page->deleteLater();
    } else {
        // The page is already gone and will send no destroyed signal, so the scope has to be
        // released directly.
        registry_.releaseScope(scope);
    }
    // Completed last, so whoever waits on it finds the route's dialogs told to close and its page
    // hidden, though usually not yet deleted.
    record->result.complete(result);
}

QFuture<QVariant> Router::push(const QString& name, const QVariant& arguments, const QMap<QString, QString>& query)
{
    std::unique_ptr<Record> record = build(name, arguments, query);
    // Taken before show(), whose routeChanged signal may lead a slot to navigate again and close
    // this very record.
    QFuture<QVariant> future = record->result.future();
    records_.push_back(std::move(record));
    show(*records_.back(), true);
    return future;
}

QFuture<QVariant> Router::replace(const QString& name, const QVariant& arguments, const QMap<QString, QString>& query)
{
    std::unique_ptr<Record> record = build(name, arguments, query);
    QFuture<QVariant> future = record->result.future();
    // The old route leaves the list before the new one is shown but is released after it, so the
    // overlay hears of the new top first. On an empty stack this amounts to a push.
    std::unique_ptr<Record> replaced;
    if (!records_.empty()) {
        replaced = std::move(records_.back());
        records_.pop_back();
    }
    records_.push_back(std::move(record));
    show(*records_.back(), true);
    if (replaced != nullptr) {
        release(std::move(replaced), QVariant());
    }
    return future;
}

QFuture<QVariant> Router::replaceAll(const QString& name, const QVariant& arguments, const QMap<QString, QString>& query)
{
    std::unique_ptr<Record> record = build(name, arguments, query);
    QFuture<QVariant> future = record->result.future();
    std::vector<std::unique_ptr<Record>> closed = std::move(records_);
    // A moved-from vector has no guaranteed content, so it is emptied before reuse.
    records_.clear();
    records_.push_back(std::move(record));
    show(*records_.back(), false);
    while (!closed.empty()) {
        release(std::move(closed.back()), QVariant());
        closed.pop_back();
    }
    return future;
}

bool Router::back(const QVariant& result)
{
    // The bottom route cannot be closed this way, which keeps a page on screen.
    if (records_.size() < 2) {
        return false;
    }
    std::unique_ptr<Record> closed = std::move(records_.back());
    records_.pop_back();
    show(*records_.back(), false);
    release(std::move(closed), result);
    return true;
}

void Router::popUntil(const QString& name)
{
    // The query is ignored and the rest is compared with resolved names, so a route that was
    // redirected is found under the name it ended on. With "/", "/a" and "/a/b" open, "/a?x=1"
    // closes only "/a/b".
    const QString wanted = splitQuery(name, {}).first;
    std::vector<std::unique_ptr<Record>> closed;
    while (records_.size() > 1 && records_.back()->context.name != wanted) {
        closed.push_back(std::move(records_.back()));
        records_.pop_back();
    }
    if (closed.empty()) {
        return;
    }
    // The route below is on top before the closed ones go, as with back().
    show(*records_.back(), false);
    // The list was filled from the top down, so the newest route is released first.
    for (std::unique_ptr<Record>& record : closed) {
        release(std::move(record), QVariant());
    }
}

void Router::openInitial(const QString& path)
{
    const auto [bare, query] = splitQuery(path, {});
    const QStringList pieces = bare.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) {
        push(QStringLiteral("/"));
        return;
    }
    QString prefix;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        prefix += QLatin1Char('/') + pieces.at(i);
        // "/a/b?x=1" opens "/a" without parameters and then "/a/b" with {x: "1"}, so back() leads
        // from the target to its parent. Each prefix goes through the usual resolution, so one
        // that is not in the table opens the unknown route.
        push(prefix, QVariant(), i + 1 == pieces.size() ? query : QMap<QString, QString>());
    }
}

QString Router::currentName() const
{
    return records_.empty() ? QString() : records_.back()->context.name;
}

QStringList Router::stackNames() const
{
    QStringList names;
    for (const auto& record : records_) {
        names.append(record->context.name);
    }
    return names;
}

QWidget* Router::currentPage() const
{
    return records_.empty() ? nullptr : records_.back()->page.data();
}

const RouteContext* Router::currentContext() const
{
    // Points into the record, so it must not be kept once the route may have closed.
    return records_.empty() ? nullptr : &records_.back()->context;
}
