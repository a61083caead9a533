#pragma once

#include "nas_sdk/database/table_spec.h"

// Frozen descriptions of the schema at the versions that upgrade steps produce. A step creates
// tables and indexes as they were at its version, whatever the current schema has become, so
// these never change once a version is released.
namespace SchemaShapes {

extern const TableSpec shape0; // user
extern const TableSpec shape1; // task
extern const TableSpec shape2; // job
extern const TableSpec shape3; // job_reference
extern const TableSpec shape4; // backup of version 2, with `running`
extern const TableSpec shape5; // server
extern const TableSpec shape6; // backup of version 3, without `running`

extern const IndexSpec action;
extern const IndexSpec isFile;
extern const IndexSpec backupStatus; // version 2 only
extern const IndexSpec iStatus;      // from version 3
extern const IndexSpec serverUpdateTs;

} // namespace SchemaShapes

// The schema at version 2.
struct Schema2 {
    static constexpr int version = 2;
    const TableSpec& user = SchemaShapes::shape0;
    const TableSpec& task = SchemaShapes::shape1;
    const TableSpec& job = SchemaShapes::shape2;
    const TableSpec& jobReference = SchemaShapes::shape3;
    const TableSpec& backup = SchemaShapes::shape4;
    const TableSpec& server = SchemaShapes::shape5;
    const IndexSpec& action = SchemaShapes::action;
    const IndexSpec& isFile = SchemaShapes::isFile;
    const IndexSpec& backupStatus = SchemaShapes::backupStatus;
    const IndexSpec& serverUpdateTs = SchemaShapes::serverUpdateTs;
};

// The schema at version 3 (the current one).
struct Schema3 {
    static constexpr int version = 3;
    const TableSpec& user = SchemaShapes::shape0;
    const TableSpec& task = SchemaShapes::shape1;
    const TableSpec& job = SchemaShapes::shape2;
    const TableSpec& jobReference = SchemaShapes::shape3;
    const TableSpec& backup = SchemaShapes::shape6;
    const TableSpec& server = SchemaShapes::shape5;
    const IndexSpec& action = SchemaShapes::action;
    const IndexSpec& isFile = SchemaShapes::isFile;
    const IndexSpec& iStatus = SchemaShapes::iStatus;
    const IndexSpec& serverUpdateTs = SchemaShapes::serverUpdateTs;
};
