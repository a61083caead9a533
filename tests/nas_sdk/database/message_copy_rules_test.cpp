// What may cross between workers, checked at compile time: device records share their map with
// their copies and are refused in requests, replies and transaction values; plain values pass.
#include "nas_sdk/database/database_messages.h"
#include "nas_sdk/database/row_records.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_user_info.h"
#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/worker_messages.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace message_copy_rules_test {

// Counterpart to the rows below: the trait must look into the fields, the optional and the vector
// here and still answer false.
struct PlainRow {
    qint64 id = 0;
    QString name;
    std::optional<QUrl> address;
    std::vector<int> sizes;
};
struct RowWithRecord {
    qint64 id = 0;
    SdkFileItem item;
};
// The record lies under a vector, an optional and another aggregate, so a trait that stopped after
// one level would miss it.
struct NestedRecord {
    std::vector<std::optional<RowWithRecord>> rows;
};
struct RowWithPointer {
    std::shared_ptr<int> shared;
};

// Records and pointers, also inside containers, optionals, variants, results and aggregates.
static_assert(holdsSharedRecord<SdkFileItem>);
static_assert(holdsSharedRecord<SdkSearchFileItem>);
static_assert(holdsSharedRecord<QList<SdkFileItem>>);
static_assert(holdsSharedRecord<std::optional<SdkFileItem>>);
static_assert(holdsSharedRecord<std::variant<int, SdkFileItem>>);
static_assert(holdsSharedRecord<QMap<QString, SdkFileItem>>);
static_assert(holdsSharedRecord<DbResult<std::vector<SdkFileItem>>>);
static_assert(holdsSharedRecord<RowWithRecord>);
static_assert(holdsSharedRecord<NestedRecord>);
static_assert(holdsSharedRecord<RowWithPointer>);
// A pointer counts whatever it points at: the int itself is plain, yet both sides would reach the
// same one.
static_assert(holdsSharedRecord<int*>);
static_assert(holdsSharedRecord<std::unique_ptr<int>>);

// Plain values, the database's rows (SdkUserInfo is a plain struct of values) and the messages.
static_assert(!holdsSharedRecord<int>);
static_assert(!holdsSharedRecord<QString>);
static_assert(!holdsSharedRecord<std::optional<QUrl>>);
static_assert(!holdsSharedRecord<PlainRow>);
static_assert(!holdsSharedRecord<std::map<QString, std::vector<PlainRow>>>);
static_assert(!holdsSharedRecord<SdkUserInfo>);
static_assert(!holdsSharedRecord<UserData>);
static_assert(!holdsSharedRecord<DbResult<std::vector<TaskData>>>);
static_assert(!holdsSharedRecord<DatabaseReply>);
static_assert(!holdsSharedRecord<WorkerTaskError>);

// A request is a struct with a nested Reply type. This one is plain in both directions, so it
// serves as the accepted case.
struct Lookup {
    using Reply = std::optional<PlainRow>;
    qint64 id = 0;
};
// Its reply is harmless, so the refusal can come only from the field.
struct SendsARecord {
    using Reply = Nothing;
    SdkFileItem item;
};
// Without fields, it can be refused only for its reply.
struct AnswersARecord {
    using Reply = QList<SdkFileItem>;
};
struct AnswersItsJson {
    using Reply = SdkObject::Json;
};
// The concept has to come out false for a type without Reply, not stop the build.
struct NamesNoReply {};

static_assert(ServiceRequest<Lookup>);
static_assert(ServiceRequest<AnswersItsJson>);
static_assert(!ServiceRequest<SendsARecord>);
static_assert(!ServiceRequest<AnswersARecord>);
static_assert(!ServiceRequest<NamesNoReply>);

using Requests = std::variant<Lookup, AnswersItsJson>;
static_assert(RequestIn<Lookup, Requests>);
// SendsARecord is in this set and is still refused, so membership alone is not enough.
static_assert(!RequestIn<SendsARecord, std::variant<Lookup, SendsARecord>>);
// Here it is the other way round: the type holds no shared record but is not in the set.
static_assert(!RequestIn<WorkerTaskError, Requests>);
// Replies of a set, each type once.
static_assert(std::is_same_v<ReplySet<std::variant<Lookup, AnswersItsJson, Lookup>>,
                             std::variant<std::optional<PlainRow>, SdkObject::Json>>);

// Copying a record would keep one map for both sides, so a write to the copy would show in the
// original. Going through the JSON value breaks that link, which the write to the received record
// proves.
TEST(MessageCopyRulesTest, ARecordCrossesAsItsJsonAndTheReceiverBuildsItsOwn)
{
    SdkFileItem sent(SdkObject::Json {{"file_name", "a.txt"}});
    // Declaring the value as the Reply type ties this run to the type that the concept accepted
    // above.
    const AnswersItsJson::Reply crossed = sent.json();
    SdkFileItem received(crossed);
    received.set("file_name", "b.txt");

    EXPECT_EQ(sent.getString("file_name"), QStringLiteral("a.txt")) << "the copy shares no map";
    EXPECT_EQ(received.getString("file_name"), QStringLiteral("b.txt"));
}

} // namespace message_copy_rules_test
