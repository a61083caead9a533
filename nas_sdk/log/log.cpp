// Temporary console-only writer; the per-worker file logger replaces it.
#include "nas_sdk/log/log.h"

#include <QDebug>

LogMessage::LogMessage(const nlohmann::ordered_json& json)
    : text_(QString::fromStdString(json.dump()))
{
}

void Log::log(LogLevel level, const LogMessage& message)
{
    if (level == LogLevel::trace) {
        return;
    }
    qInfo().noquote() << message.text();
}
