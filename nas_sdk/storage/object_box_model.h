#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <vector>

// The declared model of the object store: two entities that nothing reads or writes yet. A
// store whose recorded model differs from this one is incompatible and is created anew.
enum class ObjectBoxPropertyType { Long, String };

struct ObjectBoxProperty {
    int id = 0;
    QString name;
    ObjectBoxPropertyType type = ObjectBoxPropertyType::Long;
    int flags = 0; // 1: the object id

    bool operator==(const ObjectBoxProperty&) const = default;
};

struct ObjectBoxEntity {
    int id = 0;
    QString name;
    int lastPropertyId = 0;
    std::vector<ObjectBoxProperty> properties;

    bool operator==(const ObjectBoxEntity&) const = default;
};

struct ObjectBoxModel {
    std::vector<ObjectBoxEntity> entities;
    int lastEntityId = 0;
    int lastIndexId = 0;
    int lastRelationId = 0;

    // The form recorded in the store's metadata.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ObjectBoxModel&) const = default;
};

// TmpTaskModel (entity 5) and UpTaskModel (entity 6); last entity id 9, last index id 7.
const ObjectBoxModel& getObjectBoxModel();

QString toString(ObjectBoxPropertyType type);
