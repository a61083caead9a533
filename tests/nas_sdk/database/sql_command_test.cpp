/*
 * Runs a table of SQL commands through toLogText() and compares each result with the full expected
 * text, which pins the log form character by character. A row pairs one command with that text,
 * and a single parameterized test serves all rows. Between them the rows cover text, number and
 * blob arguments and a statement with no arguments, where nothing is appended to the SQL.
 */
#include "nas_sdk/database/sql_command.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

struct LogTextCase {
    const char* name;
    SqlCommand command;
    const char* expected;
};

// The case's name where a test prints its parameter.
void PrintTo(const LogTextCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class SqlCommandLogTextTest : public ::testing::TestWithParam<LogTextCase> {};

TEST_P(SqlCommandLogTextTest, SecretsNeverReachTheLogText)
{
    const LogTextCase& row = GetParam();
    const QString text = row.command.toLogText();
    EXPECT_EQ(text.toStdString(), row.expected);
    // Independent of the expected text: a row whose expectation itself held the secret would still
    // fail here.
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
}

// The last argument makes each row's name part of the test name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlCommandLogTextTest,
    ::testing::Values(
        LogTextCase {"recordColumnMasksEveryText",
                     {R"(UPDATE "user" SET "user_info" = ? WHERE "uniq_nas_sn_uname_create_time" = ?)",
                      {QStringLiteral(R"({"sessionId":"s3cret","nickName":"A"})"), QStringLiteral("SN*/*U1*/*1")}},
                     R"(UPDATE "user" SET "user_info" = ? WHERE "uniq_nas_sn_uname_create_time" = ? with [***, ***])"},
        LogTextCase {"otherTextsAreRedacted",
                     {"INSERT INTO task (src, dst) VALUES (?, ?)",
                      {QStringLiteral("/fs?sid=s3cret&path=/a"), QStringLiteral("/nas")}},
                     "INSERT INTO task (src, dst) VALUES (?, ?) with ['/fs?sid=***&path=/a', '/nas']"},
        LogTextCase {"numbersAndBlobs", {"INSERT INTO t VALUES (?, ?, ?)", {qint64 {42}, 2.5, QByteArray(3, 'x')}},
                     "INSERT INTO t VALUES (?, ?, ?) with [42, 2.5, (blob of 3 bytes)]"},
        LogTextCase {"noArguments", {"SELECT 1", {}}, "SELECT 1"}),
    [](const ::testing::TestParamInfo<LogTextCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
