/*
 * Probes one candidate address and judges the answer. start() sends at most one request, measures
 * the time around it and hands body and duration to recordProbe(); a failure is recorded as no
 * body. resp() reads the stored body as an envelope, and the connective() overrides decide from it
 * whether the address reaches the device, with LocalServer also comparing serials.
 */
#include "nas_sdk/server/server.h"

#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/log_form.h"
#include "nas_sdk/server/server_candidates.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <exception>

namespace {

qint64 nowMs()
{
    return WorkerContext::current().clock().nowMs();
}

} // namespace

SdkDummyResponse Server::resp() const
{
    if (data_ && data_->is_object()) {
        try {
            return SdkDummyResponse::dummy(*data_);
        } catch (const SdkFormatError&) {
        }
    }
    return SdkDummyResponse {false, QString(), QString()};
}

void Server::recordProbe(std::optional<Json> answer, std::chrono::milliseconds duration)
{
    data_ = std::move(answer);
    // Setting the duration is what makes ended() true, so the failure paths record one as well,
    // even if it is zero.
    time_ = duration;
}

QCoro::Task<bool> Server::start()
{
    if (started_) {
        co_return connective();
    }
    // Set before the first suspension, so a second call made while the probe is running does not
    // send another request; it returns at once with connective() as recorded so far, which is
    // false until an answer is in.
    started_ = true;
    if (!ServerCandidates::isUsable(uri_)) {
        recordProbe(std::nullopt, std::chrono::milliseconds(0));
        Log::i(QStringLiteral("server manager server:") + uri_.toString() + QStringLiteral(" has no usable host, not probed"));
        co_return connective();
    }
    // The clock is asked afresh after the probe: a reference to it must not outlive a suspension.
    const qint64 startedMs = nowMs();
    try {
        // A failed probe is the probe's result: it must not start the next probe.
        NasOption option;
        option.reprobeOnFailure = false;
        QCoro::Task<NasAnswer> probing = NasUser::isHomeNas(uri_.toString() + QStringLiteral("/orvanas"), std::move(option));
        const NasAnswer answer = co_await std::move(probing);
        const std::chrono::milliseconds elapsed {nowMs() - startedMs};
        recordProbe(answer.body, elapsed);
        Log::i(QStringLiteral("server manager server:") + uri_.toString() + QStringLiteral(" time:")
               + QString::number(elapsed.count()) + QStringLiteral("ms data:") + LogForm::body(answer.body));
    } catch (const std::exception& error) {
        const std::chrono::milliseconds elapsed {nowMs() - startedMs};
        recordProbe(std::nullopt, elapsed);
        Log::i(QStringLiteral("server manager server:") + uri_.toString() + QLatin1Char(' ')
               + QString::fromUtf8(error.what()) + QStringLiteral(" at Server::start"));
    }
    co_return connective();
}

bool RemoteServer::connective() const
{
    if (!data()) {
        return false;
    }
    const SdkDummyResponse envelope = resp();
    return envelope.status || envelope.err() == NasError::needLogin || envelope.err() == NasError::sidInvalid;
}

bool LocalServer::connective() const
{
    return data().has_value() && resp().status && answeredBySameDevice();
}

bool LocalServer::answeredBySameDevice() const
{
    // Wherever there is nothing to compare, the answer counts as coming from the same device; only
    // two present but different serials turn the address down. With "A1" expected, an answer
    // naming "B2" gives false, while one without nas_sn gives true.
    if (expectedSerial_.isEmpty() || !data() || !data()->is_object()) {
        return true;
    }
    const auto payload = data()->find("data");
    if (payload == data()->end() || !payload->is_object()) {
        return true;
    }
    const auto serial = payload->find("nas_sn");
    if (serial == payload->end() || !serial->is_string() || serial->get_ref<const std::string&>().empty()) {
        return true;
    }
    return QString::fromStdString(serial->get_ref<const std::string&>()) == expectedSerial_;
}
