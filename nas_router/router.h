#pragma once

#include "nas_router/route_entry.h"
#include "nas_core/state/controller_registry.h"

#include <QFuture>
#include <QMap>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class DialogHost;
template <class T>
class Completer;

// Named-route navigation over a stack of pages. Routes are registered from a table (children
// flattened under their parents); opening a name runs its middlewares' redirects until none
// applies, then builds the page inside a controller scope of its own. Closing a route deletes its
// page and afterwards releases the controllers the page registered (permanent ones stay).
// A nested navigator is another Router inside a page, built with the page's context.
//
// The window's dialog overlay follows the routes: the router tells it which route is on top
// (the innermost shown one, when a shown page holds a nested navigator of the same overlay) and
// which routes it closes, so that dialogs opened over a route close with it. UI thread only.
class Router : public QStackedWidget {
    Q_OBJECT

public:
    // More redirects than this in one opening is a loop: the unknown route opens instead.
    static constexpr int maxRedirects = 10;
    static inline const QString unknownRouteName = QStringLiteral("/404");

    // `dialogs` is handed to every page this router builds.
    explicit Router(ControllerRegistry& registry, DialogHost* dialogs = nullptr, QWidget* parent = nullptr);
    // A nested navigator inside a page: the page's registry and dialog overlay.
    Router(const PageContext& outer, QWidget* parent);
    ~Router() override;

    void addRoutes(const std::vector<RouteEntry>& entries);
    // The page for names that are not in the table (registered as "/404" unless given a path).
    void setUnknownRoute(RouteEntry entry);
    const std::vector<FlatRoute>& routes() const { return routes_; }
    const FlatRoute* findRoute(const QString& name) const;

    // Where opening `name` (a path, optionally with "?query") leads.
    struct Resolution {
        QString name;
        const FlatRoute* route = nullptr;  // null only when no unknown route is set
        int redirects = 0;
        bool unknown = false;     // the name (or a redirect's target) is not in the table
        bool loopCapped = false;  // the redirects did not settle within maxRedirects
    };
    Resolution resolve(const QString& name) const;

    // Opens a route on top; the future completes with what back() passes when it closes (an
    // empty QVariant when it closes otherwise).
    QFuture<QVariant> push(const QString& name, const QVariant& arguments = {}, const QMap<QString, QString>& query = {});
    // Opens a route in place of the top one.
    QFuture<QVariant> replace(const QString& name, const QVariant& arguments = {}, const QMap<QString, QString>& query = {});
    // Closes every route and opens this one.
    QFuture<QVariant> replaceAll(const QString& name, const QVariant& arguments = {}, const QMap<QString, QString>& query = {});
    // Closes the top route with a result; false (and nothing closed) when it is the only one.
    bool back(const QVariant& result = {});
    // Closes routes from the top until the top one has this name (all but the bottom one when none
    // has it).
    void popUntil(const QString& name);
    // Opens one route per growing prefix of the path ("/a", "/a/b", ...).
    void openInitial(const QString& path);

    QString currentName() const;
    QStringList stackNames() const;
    QWidget* currentPage() const;
    const RouteContext* currentContext() const;
    int depth() const { return static_cast<int>(records_.size()); }

    void setAnimationsEnabled(bool enabled) { animations_ = enabled; }


Q_SIGNALS:
    void routeChanged(const QString& name);

private:
    struct Record;

    std::unique_ptr<Record> build(const QString& name, const QVariant& arguments, const QMap<QString, QString>& query);
    void show(Record& record, bool animate);
    void release(std::unique_ptr<Record> record, const QVariant& result);
    // Tells the overlay that `record` (and what is shown inside its page) is on top now.
    void tellTop(const Record& record);
    // Tells the overlay that every route of this router is closed (its page is going).
    void tellAllReleased();

    ControllerRegistry& registry_;
    QPointer<DialogHost> dialogs_;
    std::vector<FlatRoute> routes_;
    std::optional<FlatRoute> unknownRoute_;
    std::vector<std::unique_ptr<Record>> records_;
    bool animations_ = true;
};
