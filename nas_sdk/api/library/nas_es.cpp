/*
 * Sends one page of a device-wide file search as a single GET and maps the hits into a counted
 * list.
 */
#include "nas_sdk/api/library/nas_es.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/log_form.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

namespace {

constexpr int searchPageSize = 50;

} // namespace

QCoro::Task<SdkResponse<SdkTotalList<SdkSearchFileItem>>> NasES::file(const QString& q, int page)
{
    // Every parameter is sent, the empty ones too: the device expects all eleven.
    NasHttp::Json query {{"format", ""}, {"page", page}, {"size", searchPageSize}, {"dir", "/"}, {"expand", 1},
        {"ftype", "ALL"}, {"ext", ""}, {"sort", ""}, {"order", "desc"}, {"merge", 1}, {"q", q.toStdString()}};
    // Must come before the return, which moves the query away. The log line includes the user's
    // search text.
    Log::i(QStringLiteral("search param :") + LogForm::map(query));
    return NasHttp::get(QStringLiteral("/es/file"), std::move(query), SdkMappers::totalList<SdkSearchFileItem>);
}
