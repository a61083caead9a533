/*
 * Builds the fixed model of the object store in code and turns it into JSON. makeModel() assembles
 * the entities through entity(), which numbers the properties by position, and getObjectBoxModel()
 * keeps the one result for the process. The JSON is both written to a new store's metadata and
 * compared with what an existing store recorded, so changing a name, type, id, flag or counter
 * here makes existing folders fail that check.
 */
#include "nas_sdk/storage/object_box_model.h"

namespace {

using Type = ObjectBoxPropertyType;

constexpr int kIdFlag = 1;

// Property ids are positions counted from 1, and lastPropertyId is the length of the list: the 12
// properties of entity 5 get the ids 1 to 12, with curTarget at 5. Inserting, removing or
// reordering an entry renumbers those after it.
ObjectBoxEntity entity(int id, const char* name, std::vector<std::pair<const char*, Type>> properties)
{
    ObjectBoxEntity result {id, QString::fromLatin1(name), static_cast<int>(properties.size()), {}};
    int propertyId = 0;
    for (const auto& [propertyName, type] : properties) {
        ++propertyId;
        // The first property is the object id.
        result.properties.push_back({propertyId, QString::fromLatin1(propertyName), type, propertyId == 1 ? kIdFlag : 0});
    }
    return result;
}

ObjectBoxModel makeModel()
{
    ObjectBoxModel model;
    model.entities.push_back(entity(5, "TmpTaskModel",
                                    {{"id", Type::Long}, {"type", Type::Long}, {"status", Type::Long},
                                     {"src", Type::String}, {"curTarget", Type::String}, {"dst", Type::String},
                                     {"uname", Type::String}, {"taskId", Type::String}, {"userId", Type::Long},
                                     {"msg", Type::String}, {"optType", Type::Long}, {"createAt", Type::Long}}));
    model.entities.push_back(entity(6, "UpTaskModel",
                                    {{"id", Type::Long}, {"src", Type::String}, {"dst", Type::String},
                                     {"name", Type::String}, {"taskId", Type::String}, {"uname", Type::String},
                                     {"userId", Type::Long}, {"status", Type::Long}, {"createAt", Type::Long},
                                     {"updateAt", Type::Long}, {"size", Type::Long}, {"duplicationOp", Type::String},
                                     {"total", Type::Long}, {"processed", Type::Long}, {"errMsg", Type::String},
                                     {"taskType", Type::Long}}));
    // Set by hand, not derived from the entities above, whose highest id is 6. They are part of
    // the compared JSON too.
    model.lastEntityId = 9;
    model.lastIndexId = 7;
    model.lastRelationId = 0;
    return model;
}

} // namespace

QString toString(ObjectBoxPropertyType type)
{
    switch (type) {
    case ObjectBoxPropertyType::Long:
        return QStringLiteral("Long");
    case ObjectBoxPropertyType::String:
        return QStringLiteral("String");
    }
    return QStringLiteral("Long");
}

nlohmann::ordered_json ObjectBoxModel::toJson() const
{
    auto entityList = nlohmann::ordered_json::array();
    for (const auto& each : entities) {
        auto propertyList = nlohmann::ordered_json::array();
        for (const auto& property : each.properties) {
            // Each inner pair starts with a string, so the braces make a JSON object and not an
            // array. ordered_json keeps the keys in this order and compares them in order, so
            // moving a key also counts as a difference.
            propertyList.push_back({{"id", property.id},
                                    {"name", property.name.toStdString()},
                                    {"type", toString(property.type).toStdString()},
                                    {"flags", property.flags}});
        }
        entityList.push_back({{"id", each.id},
                              {"name", each.name.toStdString()},
                              {"lastPropertyId", each.lastPropertyId},
                              {"properties", std::move(propertyList)}});
    }
    return {{"entities", std::move(entityList)},
            {"lastEntityId", lastEntityId},
            {"lastIndexId", lastIndexId},
            {"lastRelationId", lastRelationId}};
}

const ObjectBoxModel& getObjectBoxModel()
{
    // Built on the first call, once even when several threads arrive together, and const
    // afterwards, so the reference can be shared and kept.
    static const ObjectBoxModel model = makeModel();
    return model;
}
