/*
 * Lets the user walk through folders and mark one of them on a ShareSdk that it borrows and puts
 * back on destruction. The constructor only selects the mode and the path; nothing is listed
 * before list() is called. A move changes the path first, then drops the mark, then lists. The
 * mark is held twice, as a row in the ShareSdk for display and as a path here for confirm(), and
 * both change together.
 */
#include "app/pages/share/add_share_flow.h"

#include "app/pages/file/share_events.h"
#include "nas_core/error/error_extension.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/library/nas_share.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

AddShareFlow::AddShareFlow(ShareSdk& sdk, Services services, QObject* parent)
    : QObject(parent)
    , sdk_(sdk)
    , services_(std::move(services))
{
    services_.prompts = services_.prompts.withDefaults();
    if (!services_.addToShare) {
        services_.addToShare = [](QString path) { return NasShare::addToShare(path); };
    }
    sdk_.setFoldersOnly(true);
    sdk_.enterOwnFolder(QStringLiteral("/"));
}

AddShareFlow::~AddShareFlow()
{
    sdk_.setFoldersOnly(false);
    sdk_.backToRoot();
}

QCoro::Task<> AddShareFlow::list()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    loading.set(true);
    auto listing = sdk_.loadFileList(0);
    const bool applied = co_await std::move(listing);
    // The ticket is tested first because this object may be gone after the wait. A listing that
    // was not applied leaves loading as it is.
    if (alive && applied) {
        loading.set(false);
    }
}

QCoro::Task<> AddShareFlow::open(int row)
{
    const QList<SdkFileItem> entries = sdk_.fileList.values();
    // The row is checked before it is used, and a refused move keeps both mark and listing.
    if (row < 0 || row >= entries.size() || !sdk_.enterOwnFolder(entries.at(row).absolutePath())) {
        co_return;
    }
    clearMark();
    Log::d(QStringLiteral("sdk.fileCurrentPath : %1").arg(sdk_.currentPath.value()));
    auto listing = list();
    co_await std::move(listing);
}

QCoro::Task<> AddShareFlow::back()
{
    if (!sdk_.goUp()) {
        co_return;
    }
    clearMark();
    Log::d(QStringLiteral("sdk.currentPath.value : %1").arg(sdk_.currentPath.value()));
    auto listing = list();
    co_await std::move(listing);
}

bool AddShareFlow::canGoBack() const
{
    const QString path = sdk_.currentPath.value();
    return !path.isEmpty() && path != QLatin1String("/");
}

void AddShareFlow::clearMark()
{
    sdk_.changeIndex(-1);
    selectedPath_.clear();
}

void AddShareFlow::toggleMark(int row)
{
    const QList<SdkFileItem> entries = sdk_.fileList.values();
    if (row < 0 || row >= entries.size()) {
        return;
    }
    Log::d(QStringLiteral("check path : %1").arg(entries.at(row).absolutePath()));
    // With row 2 marked, a tap on 2 clears the mark, while a tap on 5 moves it there.
    if (sdk_.selectedIndex.value() == row) {
        clearMark();
        return;
    }
    sdk_.changeIndex(row);
    selectedPath_ = entries.at(row).absolutePath();
}

QCoro::Task<AddShareFlow::Outcome> AddShareFlow::confirm(std::function<void()> onAdded)
{
    if (adding_) {
        co_return Outcome::busy;
    }
    if (selectedPath_.isEmpty()) {
        services_.prompts.toast(nas_file_manager::t().mine().selectLeastOneFolder());
        co_return Outcome::nothingMarked;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    adding_ = true;
    auto adding = services_.addToShare(selectedPath_);
    const SdkDummyResponse answer = co_await std::move(adding);
    // Once the flow is gone, only the answer in the coroutine's own frame may be used: no toast,
    // callback or event follows.
    if (!alive) {
        co_return answer.status ? Outcome::added : Outcome::failed;
    }
    // Reset before the outcome is handled, so a failed attempt can be repeated.
    adding_ = false;
    if (!answer.status) {
        services_.prompts.toast(ErrorExtension::getErrorCode(answer.msg));
        co_return Outcome::failed;
    }
    if (onAdded) {
        onAdded();
    }
    NasEventBus::fire(AddToShareSuccessEvent());
    co_return Outcome::added;
}
