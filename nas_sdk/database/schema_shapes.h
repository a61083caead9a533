#pragma once

#include "nas_sdk/database/table_definition.h"

// Frozen descriptions of the schema at the versions upgrade steps produce. Each step builds its
// tables and indexes in the shape of its own version, regardless of today's schema, so these stay
// fixed once a version has shipped.
namespace SchemaShapes {

extern const TableDefinition shape0; // user
extern const TableDefinition shape1; // task
extern const TableDefinition shape2; // job
extern const TableDefinition shape3; // job_reference
extern const TableDefinition shape4; // backup of version 2, with `running`
extern const TableDefinition shape5; // server
extern const TableDefinition shape6; // backup of version 3, without `running`

extern const IndexDefinition action;
extern const IndexDefinition isFile;
extern const IndexDefinition backupStatus; // version 2 only
extern const IndexDefinition iStatus;      // from version 3
extern const IndexDefinition serverUpdateTs;

} // namespace SchemaShapes

// The schema at version 2.
struct Schema2 {
    static constexpr int version = 2;
    const TableDefinition& user = SchemaShapes::shape0;
    const TableDefinition& task = SchemaShapes::shape1;
    const TableDefinition& job = SchemaShapes::shape2;
    const TableDefinition& jobReference = SchemaShapes::shape3;
    const TableDefinition& backup = SchemaShapes::shape4;
    const TableDefinition& server = SchemaShapes::shape5;
    const IndexDefinition& action = SchemaShapes::action;
    const IndexDefinition& isFile = SchemaShapes::isFile;
    const IndexDefinition& backupStatus = SchemaShapes::backupStatus;
    const IndexDefinition& serverUpdateTs = SchemaShapes::serverUpdateTs;
};

// The schema at version 3 (the current one).
struct Schema3 {
    static constexpr int version = 3;
    const TableDefinition& user = SchemaShapes::shape0;
    const TableDefinition& task = SchemaShapes::shape1;
    const TableDefinition& job = SchemaShapes::shape2;
    const TableDefinition& jobReference = SchemaShapes::shape3;
    const TableDefinition& backup = SchemaShapes::shape6;
    const TableDefinition& server = SchemaShapes::shape5;
    const IndexDefinition& action = SchemaShapes::action;
    const IndexDefinition& isFile = SchemaShapes::isFile;
    const IndexDefinition& iStatus = SchemaShapes::iStatus;
    const IndexDefinition& serverUpdateTs = SchemaShapes::serverUpdateTs;
};
