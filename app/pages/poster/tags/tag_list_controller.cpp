/*
 * Holds the filter of a tag list and switches it. open() checks the route arguments and sets the
 * first request without loading, while choose() fetches the first page of a new filter and applies
 * filter, heading and films together once the page has arrived. The selection index lives in the
 * shared library object, so other users of that object see it too, whereas the heading keeps an
 * index of its own.
 */
#include "app/pages/poster/tags/tag_list_controller.h"

#include "app/pages/poster/poster_sdk.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

#include <QVariantMap>

namespace {

// An integer argument; none when present but not an integer.
std::optional<int> integerArgument(const QVariantMap& map, const QString& key, int fallback)
{
    // An absent key gives the fallback, but a present value of another type, such as the string
    // "2", gives nullopt and makes open() fail.
    if (!map.contains(key)) {
        return fallback;
    }
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::LongLong) {
        return std::nullopt;
    }
    return value.toInt();
}

} // namespace

TagListController::TagListController(std::shared_ptr<PosterWallSdk> library, Clock& clock, QObject* parent)
    : QObject(parent)
    , library_(std::move(library))
    , counter_(clock)
{
}

bool TagListController::open(const QVariant& arguments)
{
    if (arguments.typeId() != QMetaType::QVariantMap) {
        return false;
    }
    const QVariantMap map = arguments.toMap();
    if (!map.contains(QStringLiteral("focusIndex"))) {
        return false;
    }
    const auto focus = integerArgument(map, QStringLiteral("focusIndex"), 0);
    const auto type = integerArgument(map, QStringLiteral("tagType"), -1);
    const auto page = integerArgument(map, QStringLiteral("pageType"), 0);
    const QVariant name = map.value(QStringLiteral("tagName"));
    // All the arguments are checked before any member is written, so a refused call leaves the
    // controller and the library unchanged. An absent name is allowed and becomes an empty string.
    if (!focus || !type || !page || (name.isValid() && name.typeId() != QMetaType::QString)) {
        return false;
    }
    library_->focusIndex = *focus;
    headingIndex_ = *focus;
    tagType_ = *type;
    tagName_ = name.toString();
    pageType_ = *page;
    films_.setRequest(FilmListRequest::ofTag(tagName_, tagType_));
    Q_EMIT headingChanged();
    return true;
}

int TagListController::focusIndex() const
{
    return library_->focusIndex;
}

QString TagListController::headingOf(int focusIndex, const QString& tagName)
{
    const auto& poster = nas_file_manager::t().poster();
    switch (focusIndex) {
    case -1:
        return poster.all();
    case -2:
        return poster.movies();
    case -3:
        return poster.tvShows();
    case -4:
        return poster.notMatched();
    default:
        return tagName;
    }
}

QString TagListController::heading() const
{
    return headingOf(headingIndex_, tagName_);
}

TagListController::DialogScroll TagListController::dialogScrollOf(int focusIndex)
{
    // Indexes 7 to 12 scroll by half a window and 13 upwards to the end; the rest stay at the top,
    // except -4, which goes to the end.
    if (focusIndex == -4 || focusIndex > 12) {
        return DialogScroll::toEnd;
    }
    return focusIndex > 6 ? DialogScroll::halfWindow : DialogScroll::none;
}

QCoro::Task<> TagListController::choose(int tagType, QString tagName, int focusIndex)
{
    const PageGuard guard {this};
    // Each call takes a new number. If call 1 is still loading when call 2 starts, choice_ is 2,
    // and call 1 finds its ticket outdated and leaves without applying anything.
    const quint64 ticket = ++choice_;
    // The selection moves before the load, so a dialog opened meanwhile already stands at the new
    // choice.
    library_->focusIndex = focusIndex;
    std::optional<FilmListRequest> request = FilmListRequest::ofTag(tagName, tagType);
    FilmPage page;
    if (request.has_value()) {
        auto fetching = FilmPageFetch::fetch(*request, 0, {}, {});
        page = co_await std::move(fetching);
        // The guard has to be tested first: once the controller is gone, choice_ can't be read any
        // more.
        if (!guard || ticket != choice_) {
            co_return;
        }
    }
    choiceError_ = page.ok ? QString() : ErrorExtension::getErrorCode(page.error);
    if (!page.ok) {
        Log::i(QStringLiteral("TagListController: choice failed: %1").arg(choiceError_));
    }
    tagType_ = tagType;
    tagName_ = tagName;
    // Index 0 makes headingOf() fall through to the tag's name. Without a name the index itself
    // picks the heading, for example -2 for movies.
    headingIndex_ = tagName.isEmpty() ? focusIndex : 0;
    counter_.reset();
    // This runs after a failed load as well, so the new filter replaces the old one either way.
    // The members above are set first because listeners of the two signals read them.
    films_.takeFirstPage(std::move(request), page);
    Q_EMIT headingChanged();
    Q_EMIT chosen(page.ok);
}
