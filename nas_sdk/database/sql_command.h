#pragma once

#include "nas_sdk/database/sql_value.h"

#include <QString>

#include <string>
#include <vector>

// One SQL statement with the values bound to its "?" placeholders, in order. The text comes from
// the code's constants and the schema's names; every value travels as a bound argument.
struct SqlCommand {
    std::string sql;
    std::vector<SqlValue> arguments;

    // The statement for a log line, its values masked where they may carry a secret: in a statement
    // on a column that holds a whole record with the session (user_info) every text is masked;
    // elsewhere a text keeps only what Redaction lets through (no session id, password or code).
    // Long texts and blobs are shortened.
    QString toLogText() const;

    bool operator==(const SqlCommand&) const = default;
};
