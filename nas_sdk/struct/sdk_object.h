#pragma once

#include "nas_sdk/struct/raw_records.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The base of the map-backed device records (SdkFileItem, SdkMsgDetail ...). A record holds the
// JSON object it came from and reads fields lazily through typed getters, which never fail on a
// missing or mistyped value (except getDouble).
//
// Copies of a record share one map: a `set` through any copy is seen by all of them. The map is
// not guarded: a record belongs to the worker that built it (send its JSON across workers).
//
// Nested records and lists of records (SDK_MAP_RECORD, SDK_RECORD_LIST) are built anew, from a
// copy of their JSON, on every read: nothing is cached, and a `set` on such a nested record does
// not reach the record it was read from. View models that show many rows must read what they
// show once and keep it.
//
// The items of a paged list (SdkTotalList::list) are the exception, because listings are large:
// they share their maps with the list instead of copying them, so a `set` on an item is seen by
// the next read of the list. A record whose maps are shared this way copies its own map before
// its first write afterwards, so no shared item ever points into a changed tree.
//
// A record on a row of RawRecords (a listing read from its bytes) answers the typed getters from
// its member texts, with the same rules; it parses its object into a map of its own, once for
// all its copies, when anything else needs one (json, get, getMap, getList, set, toString).
class SdkObject {
public:
    using Json = nlohmann::ordered_json;

    // A map inside a tree that a record shares instead of copying; see SdkTotalList::list.
    class SharedNode {
    public:
        SharedNode(std::shared_ptr<Json> tree, Json* node) : tree_(std::move(tree)), node_(node) {}

    private:
        friend class SdkObject;
        std::shared_ptr<Json> tree_;
        Json* node_;
    };

    // An empty record.
    SdkObject();
    // Takes every entry of `map` whose value is not null; a non-object leaves the record empty.
    explicit SdkObject(const Json& map);
    explicit SdkObject(Json&& map);
    // Shares the node (an object without nulls) and the tree that holds it; nothing is copied.
    explicit SdkObject(const SharedNode& shared);
    // Record `row` of a table read from an answer's bytes; nothing is parsed yet.
    struct RawRow {
        RawRecords::Pointer records;
        std::uint32_t row;
    };
    explicit SdkObject(RawRow raw);
    // Copies share the map. There are deliberately no move operations: a moved-from record
    // would have no map, so a "move" copies the shared pointer instead.
    SdkObject(const SdkObject&) = default;
    SdkObject& operator=(const SdkObject&) = default;
    ~SdkObject() = default;

    // "" for a missing key or null; otherwise the value's text form (JsonText::textOf).
    QString getString(std::string_view key) const;
    // An integer value as it is; any other value's text form parsed as an integer (sign, white
    // space and a 0x prefix allowed); -1 when that fails (reals, booleans and missing keys too).
    qint64 getInt(std::string_view key) const;
    // A boolean as it is; a text "true"/"false" in any letter case; false for anything else.
    bool getBool(std::string_view key) const;
    // 0.0 for a missing key or null; a number converted to a real. Throws SdkFormatError for any
    // other value.
    double getDouble(std::string_view key) const;
    // The stored map, or a new empty one (not stored) when the value is no map.
    Json getMap(std::string_view key) const;
    // The stored list, or a new empty one (not stored) when the value is no list.
    Json getList(std::string_view key) const;
    // The stored value as it is; null when missing.
    Json get(std::string_view key) const;
    // Stores `value` under `key`, replacing any earlier value (null too), and returns it.
    Json set(std::string_view key, Json value);

    // The map encoded as compact JSON, with the values of secret keys (session ids, passwords,
    // sync secrets ...) masked, since text forms go to logs.
    QString toString() const;
    // The map itself, for sending or storing the record.
    const Json& json() const;

protected:
    // The records of the map elements of the list under `key`, in order; other elements are
    // left out.
    template <class Record, class Mapper>
    QList<Record> mapRecords(std::string_view key, const Mapper& mapper) const
    {
        QList<Record> records;
        const Json* list = find(key);
        if (list == nullptr || !list->is_array()) {
            return records;
        }
        records.reserve(static_cast<qsizetype>(list->size()));
        for (const auto& element : *list) {
            if (element.is_object()) {
                records.append(mapper(element));
            }
        }
        return records;
    }
    template <class Record>
    QList<Record> recordList(std::string_view key) const
    {
        return mapRecords<Record>(key, [](const Json& element) { return Record(element); });
    }

    // The typed writers behind the setter macros.
    void put(std::string_view key, const QString& value);
    void put(std::string_view key, qint64 value);
    void put(std::string_view key, bool value);
    void put(std::string_view key, double value);
    void put(std::string_view key, const SdkObject& record);

    const Json* find(std::string_view key) const;

    // For records that answer their getters from elsewhere until they need a map: no map is
    // made (a record without one reads as empty) until adopt() gives it one.
    struct Unmapped {};
    explicit SdkObject(Unmapped) noexcept {}
    bool hasMap() const { return storage_ != nullptr; }
    // Gives a record without a map its own one; const, since reading json() may need it.
    void adopt(Json&& map) const;

    // The node of the map element `element` of this record's map, shared with the caller. From
    // now on this record copies its map before its next write.
    SharedNode share(const Json& element) const;
    // This record's map for reading and writing: a map that was shared is copied first.
    Json& mutableMap();

private:
    struct Storage {
        std::shared_ptr<Json> tree; // keeps the tree alive
        Json* map;                  // this record's object, inside `tree`; null while on a raw row
        bool shared = false;        // nodes of `map` are shared with other records
        RawRecords::Pointer raw;    // the row's table until the map is made
        std::uint32_t row = 0;
    };
    // For a record still on its raw row: the JSON text of member `key`, none when the row has no
    // such member or holds null there. `onRow` is false for a record with a map.
    struct RawLookup {
        bool onRow = false;
        std::optional<std::string_view> literal;
    };
    RawLookup rawLookup(std::string_view key) const;
    // Gives a record on a raw row its map, parsed from the row's object.
    void materialize() const;
    // Copies of a record share one Storage, so that they see each other's writes. Null for an
    // Unmapped record until adopt().
    mutable std::shared_ptr<Storage> storage_;
};

// Declaring the fields of a record class. Inside the class body (after `using SdkObject::SdkObject;`
// or a constructor of its own) each line makes one member function:
//
//     class SdkFileItem : public SdkObject {
//     public:
//         using SdkObject::SdkObject;
//         SDK_STRING(fileName, "file_name")          // QString fileName() const
//         SDK_INT(size, "size")                      // qint64 size() const
//         SDK_BOOL(isDir, "is_dir")                  // bool isDir() const
//         SDK_DOUBLE(rate, "rate")                   // double rate() const (may throw SdkFormatError)
//         SDK_MAP(extra, "extra")                    // nlohmann::ordered_json extra() const (a map)
//         SDK_LIST(tags, "tags")                     // nlohmann::ordered_json tags() const (a list)
//         SDK_MAP_RECORD(owner, SdkOwner, "owner")   // SdkOwner owner() const, built from getMap
//         SDK_RECORD_LIST(children, SdkFileItem, "children") // QList<SdkFileItem>, map elements only
//         SDK_SET_STRING(setFileName, "file_name")   // void setFileName(const QString&)
//         SDK_SET_INT(setSize, "size")               // void setSize(qint64)
//         SDK_SET_BOOL(setIsDir, "is_dir")           // void setIsDir(bool)
//         SDK_SET_DOUBLE(setRate, "rate")            // void setRate(double)
//         SDK_SET_RECORD(setOwner, SdkOwner, "owner") // void setOwner(const SdkOwner&)
//     };
//
// A getter with a rule of its own is written out by hand with the typed getters of SdkObject.
#define SDK_STRING(name, key) \
    QString name() const { return this->getString(key); }
#define SDK_INT(name, key) \
    qint64 name() const { return this->getInt(key); }
#define SDK_BOOL(name, key) \
    bool name() const { return this->getBool(key); }
#define SDK_DOUBLE(name, key) \
    double name() const { return this->getDouble(key); }
#define SDK_MAP(name, key) \
    ::SdkObject::Json name() const { return this->getMap(key); }
#define SDK_LIST(name, key) \
    ::SdkObject::Json name() const { return this->getList(key); }
#define SDK_MAP_RECORD(name, Type, key) \
    Type name() const { return Type(this->getMap(key)); }
#define SDK_RECORD_LIST(name, Type, key) \
    QList<Type> name() const { return this->template recordList<Type>(key); }
#define SDK_SET_STRING(name, key) \
    void name(const QString& value) { this->put(key, value); }
#define SDK_SET_INT(name, key) \
    void name(qint64 value) { this->put(key, value); }
#define SDK_SET_BOOL(name, key) \
    void name(bool value) { this->put(key, value); }
#define SDK_SET_DOUBLE(name, key) \
    void name(double value) { this->put(key, value); }
#define SDK_SET_RECORD(name, Type, key) \
    void name(const Type& value) { this->put(key, value); }
