/*
 * Sorts failed requests into kinds and derives from them the client's error code and a made-up
 * answer body. A Qt error and a stop reason become a TransportFailure, which together with the
 * connectivity gives an optional code, and that code fills the envelope. The test for HTTP status
 * errors stands apart from this path: it tells whether an error belongs to an answer that did
 * arrive. Two errors appear both there and in the classification, so what they mean depends on
 * which function the caller asks first. No state is kept between calls.
 */
#include "nas_sdk/network/transport_failure.h"

using Json = nlohmann::ordered_json;

QString toString(TransportFailureKind kind)
{
    switch (kind) {
    case TransportFailureKind::cancel:
        return QStringLiteral("cancel");
    case TransportFailureKind::connectionTimeout:
        return QStringLiteral("connectionTimeout");
    case TransportFailureKind::receiveTimeout:
        return QStringLiteral("receiveTimeout");
    case TransportFailureKind::badCertificate:
        return QStringLiteral("badCertificate");
    case TransportFailureKind::connectionError:
        return QStringLiteral("connectionError");
    case TransportFailureKind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// The stop reason is judged before Qt's error, because aborting a reply makes Qt report
// OperationCanceledError whatever the cause. With connectTimedOut and OperationCanceledError the
// result is connectionTimeout; judged by the error alone it would be cancel.
TransportFailure classifyFailure(QNetworkReply::NetworkError error, StopReason reason, QString message)
{
    TransportFailure failure;
    // Qt's own error is kept even where the stop reason decides the kind.
    failure.networkError = error;
    failure.message = std::move(message);
    switch (reason) {
    case StopReason::cancelled:
        failure.kind = TransportFailureKind::cancel;
        return failure;
    case StopReason::connectTimedOut:
        failure.kind = TransportFailureKind::connectionTimeout;
        return failure;
    case StopReason::receiveTimedOut:
        failure.kind = TransportFailureKind::receiveTimeout;
        return failure;
    case StopReason::tooLarge:
        failure.kind = TransportFailureKind::unknown;
        // The kind `unknown` alone would give no error code; this flag makes nasErrorOf() answer
        // networkError. The caller's message is replaced, since it cannot name the size limit as
        // the cause.
        failure.networkCause = true;
        failure.message = QStringLiteral("the answer is larger than the client accepts");
        return failure;
    case StopReason::none:
        break;
    }
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        failure.kind = TransportFailureKind::cancel;
        break;
    // Without a stop reason a Qt time-out counts as one of connecting; receiveTimeout comes only
    // from StopReason::receiveTimedOut.
    case QNetworkReply::TimeoutError:
        failure.kind = TransportFailureKind::connectionTimeout;
        break;
    case QNetworkReply::SslHandshakeFailedError:
        failure.kind = TransportFailureKind::badCertificate;
        break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        failure.kind = TransportFailureKind::connectionError;
        break;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        // The client asked for something it cannot do (an unsupported scheme ...).
        failure.kind = TransportFailureKind::unknown;
        // With this flag false nasErrorOf() gives no value when there is connectivity, and
        // failedEnvelope() then falls back to the code of NasError::unknown.
        failure.networkCause = false;
        break;
    default:
        // Cut answers, protocol violations, TLS internals, unknown network and proxy errors.
        failure.kind = TransportFailureKind::unknown;
        failure.networkCause = true;
        break;
    }
    return failure;
}

bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError: // 400
    case QNetworkReply::ProxyAuthenticationRequiredError: // 407
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

std::optional<NasError> nasErrorOf(const TransportFailure& failure, NetworkConnectivity connectivity)
{
    // Cancelling is tested first, so a request the user cancelled while offline is still reported
    // as cancelByUser and not as networkDisconnect.
    if (failure.kind == TransportFailureKind::cancel) {
        return NasError::cancelByUser;
    }
    // Lost connectivity outranks the kind: even an unknown failure without a network cause becomes
    // networkDisconnect here.
    if (connectivity == NetworkConnectivity::none) {
        return NasError::networkDisconnect;
    }
    if (failure.kind == TransportFailureKind::unknown && !failure.networkCause) {
        return std::nullopt;
    }
    return NasError::networkError;
}

Json failedEnvelope(std::optional<NasError> error)
{
    return Json {
        {"status", false},
        {"data", Json::object()},
        {"msg", nasErrorCode(error.value_or(NasError::unknown)).toStdString()},
    };
}
