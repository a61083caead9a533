#include "app/pages/download/list_tab_sessions.h"

#include "app/pages/download/download_sdk.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/util/clock.h"

#include <utility>

Aria2TabSession::Aria2TabSession(std::shared_ptr<DownloadSdk> controller, Aria2ListKind kind, QObject* parent)
    : QObject(parent)
    , controller_(std::move(controller))
    , kind_(kind)
    , pollStart_(controller_->clock().createTimer())
{
    pollStart_->setCallback([this] { controller_->loopAria2List(); });
}

Aria2TabSession::~Aria2TabSession()
{
    pollStart_->stop();
    if (kind_ != Aria2ListKind::completed) {
        controller_->stopTimer();
    }
}

QString Aria2TabSession::listTypeOf(Aria2ListKind kind)
{
    switch (kind) {
    case Aria2ListKind::downloading:
        return QStringLiteral("active");
    case Aria2ListKind::waiting:
        return QStringLiteral("waiting");
    case Aria2ListKind::completed:
        return QStringLiteral("stopped");
    }
    return QStringLiteral("active");
}

QCoro::Task<> Aria2TabSession::loadData()
{
    const PageGuard alive {this};
    loading.set(true);
    controller_->listType = listTypeOf(kind_);
    QCoro::Task<> refreshing = controller_->getAri2List();
    co_await std::move(refreshing);
    if (!alive) {
        co_return;
    }
    loading.set(false);
    pollStart_->start(pollDelay, false);
}

bool Aria2TabSession::isPollStartPending() const
{
    return pollStart_->isActive();
}

M3u8TabSession::M3u8TabSession(std::shared_ptr<DownloadSdk> controller, bool finished, QObject* parent)
    : QObject(parent)
    , controller_(std::move(controller))
    , finished_(finished)
    , spinnerEnd_(controller_->clock().createTimer())
{
    spinnerEnd_->setCallback([this] { loading.set(false); });
}

M3u8TabSession::~M3u8TabSession() = default;

QCoro::Task<> M3u8TabSession::loadData()
{
    const PageGuard alive {this};
    loading.set(true);
    QCoro::Task<> refreshing = controller_->getM3u8List();
    if (finished_) {
        co_await std::move(refreshing);
        if (!alive) {
            co_return;
        }
    }
    spinnerEnd_->start(spinnerTail, false);
}
