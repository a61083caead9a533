#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <QVariant>

#include <span>
#include <variant>

// Reading a record's getters by name, for the pages that show fields through generic code.
// A record lists its getters once:
//
//     constexpr SdkNamedGetters::Getter<SdkMsgDetail> getters[] = {
//         {"taskId", &SdkMsgDetail::taskId}, {"msg", &SdkMsgDetail::msg}, ...};
//
// and answers SdkNamedGetters::read(record, getters, name), which calls the getter itself, so
// a read by name always agrees with the typed getter.
namespace SdkNamedGetters {

template <class Record>
using Member = std::variant<QString (Record::*)() const, qint64 (Record::*)() const, bool (Record::*)() const>;

template <class Record>
struct Getter {
    QLatin1StringView name;
    Member<Record> member;
};

// The value of the getter called `name` (a QString, qint64 or bool); an invalid QVariant when
// the record has no getter of that name.
template <class Record>
QVariant read(const Record& record, std::span<const Getter<Record>> getters, QStringView name)
{
    for (const auto& getter : getters) {
        if (getter.name == name) {
            return std::visit([&record](auto member) { return QVariant::fromValue((record.*member)()); },
                              getter.member);
        }
    }
    return {};
}

} // namespace SdkNamedGetters
