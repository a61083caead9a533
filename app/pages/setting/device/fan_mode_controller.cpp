/*
 * Keeps the shown fan mode and the device's speed in step while requests are out. choose() shows
 * the key at once and leaves it in waiting_, and a single running send() loop takes it from there,
 * so a later choice overwrites one not yet sent. load() and send() are coroutines: after each wait
 * they check the page guard before touching a member, since the controller may be gone.
 */
#include "app/pages/setting/device/fan_mode_controller.h"

#include "nas_core/error/kit_error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/log/log.h"

#include <exception>

const QList<FanMode>& FanModeController::modes()
{
    static const QList<FanMode> table {{QStringLiteral("auto"), 0}, {QStringLiteral("silent"), 60},
        {QStringLiteral("standard"), 80}, {QStringLiteral("fullspeed"), 100}};
    return table;
}

QString FanModeController::keyForSpeed(qint64 speed)
{
    for (const FanMode& mode : modes()) {
        // The match is exact: 80 gives "standard", while 70 matches nothing and gives "auto".
        if (mode.speed == speed) {
            return mode.key;
        }
    }
    return QStringLiteral("auto");
}

FanModeController::FanModeController(QObject* parent)
    : QObject(parent)
{
}

QCoro::Task<> FanModeController::load()
{
    const PageGuard alive {this};
    // choose() raises this counter, so a different value after the wait means the user picked a
    // mode meanwhile, and the speed read would overwrite that pick.
    const quint64 changesBefore = changes_;
    loading_ = true;
    std::optional<qint64> speed;
    try {
        auto asking = NasMisc::getFanSpeed();
        const auto answer = co_await std::move(asking);
        if (!alive) {
            co_return;
        }
        if (answer.status) {
            speed = answer.data.speed();
        }
    } catch (const std::exception& error) {
        if (!alive) {
            co_return;
        }
        Log::e(QStringLiteral("FanMode: no speed: ") + QString::fromUtf8(error.what()));
    }
    loading_ = false;
    if (changes_ != changesBefore) {
        co_return;
    }
    if (speed.has_value()) {
        currentSpeed.set(*speed);
        currentKey.set(keyForSpeed(*speed));
    } else {
        currentKey.set(QStringLiteral("auto"));
    }
}

void FanModeController::choose(const QString& key)
{
    const bool known = std::any_of(modes().cbegin(), modes().cend(), [&key](const FanMode& mode) { return mode.key == key; });
    if (!known || (key == currentKey.value() && !waiting_.has_value())) {
        return;
    }
    ++changes_;
    currentKey.set(key);
    waiting_ = key;
    // A running loop looks at waiting_ again after its answer, so a second one is not started. If
    // "standard" and then "fullspeed" are chosen while "silent" is out, the device is sent 60 and
    // then 100.
    if (!sending_) {
        QCoro::connect(send(), this, [] { });
    }
}

QCoro::Task<> FanModeController::send()
{
    const PageGuard alive {this};
    sending_ = true;
    while (waiting_.has_value()) {
        const QString key = *waiting_;
        // Emptied before the request goes out, so that a value found here after the answer can
        // only be a newer choice.
        waiting_.reset();
        // The search always finds a mode, because choose() lets only keys from the table into
        // waiting_.
        const qint64 speed = std::find_if(modes().cbegin(), modes().cend(), [&key](const FanMode& mode) {
            return mode.key == key;
        })->speed;
        std::optional<qint64> taken;
        QString errorText;
        try {
            auto sending = NasMisc::setFanSpeed(speed);
            const auto answer = co_await std::move(sending);
            if (!alive) {
                co_return;
            }
            if (answer.status) {
                taken = answer.data.speed();
            } else {
                errorText = nas_core::ErrorExtension::getErrorCode(QStringView(answer.msg));
            }
        } catch (const std::exception& error) {
            if (!alive) {
                co_return;
            }
            Log::e(QStringLiteral("FanMode: no answer: ") + QString::fromUtf8(error.what()));
            errorText = nas_core::ErrorExtension::getErrorCode(QStringView());
        }
        // The speed is recorded even when a newer choice is waiting, since a later refusal falls
        // back to it.
        if (taken.has_value()) {
            currentSpeed.set(*taken);
        }
        if (waiting_.has_value()) {
            continue; // a newer choice is shown and goes next
        }
        if (taken.has_value()) {
            currentKey.set(key);
        } else {
            // If 60 was the last known speed and "fullspeed" is refused, the shown key returns to
            // "silent".
            currentKey.set(keyForSpeed(currentSpeed.value()));
            emit refused(errorText);
        }
    }
    sending_ = false;
}
