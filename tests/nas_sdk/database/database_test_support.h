#pragma once

// Helpers shared by the database tests: a temporary folder per test, raw SQL on real files, and
// readings of sqlite_master.

#include "nas_sdk/database/sqlite_connection.h"
#include "nas_sdk/log/log_impl.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace database_test {

// Test failure text of any error with a toString().
template <class Error>
std::string describe(const Error& error)
{
    return error.toString().toStdString();
}

// Opens a raw connection (no schema) on `path`.
inline SqliteConnection openRaw(const QString& path)
{
    auto connection = SqliteConnection::open(path);
    EXPECT_TRUE(connection.ok()) << describe(connection.error());
    return std::move(connection).value(); // throws, failing the test, when opening failed
}

inline void exec(SqliteConnection& connection, std::string_view sql)
{
    auto done = connection.execute(sql);
    ASSERT_TRUE(done.ok()) << describe(done.error()) << "\n" << sql;
}

// The first column of the first row as an integer (-999 when absent or not an integer).
inline qint64 integerOf(SqliteConnection& connection, std::string_view sql)
{
    auto value = connection.queryValue(sql);
    if (!value || !value.value() || !value.value()->integer()) {
        ADD_FAILURE() << "no integer from " << sql;
        return -999;
    }
    return *value.value()->integer();
}

// The first column of every row as text.
inline QStringList textsOf(SqliteConnection& connection, std::string_view sql)
{
    QStringList texts;
    auto statement = connection.prepare(sql);
    if (!statement) {
        ADD_FAILURE() << describe(statement.error());
        return texts;
    }
    for (auto row = statement->step(); row && row.value(); row = statement->step()) {
        texts.append(statement->columnValue(0).isNull() ? QStringLiteral("NULL") : statement->columnText(0));
    }
    return texts;
}

// The names of one type of schema object ("table", "index"), in creation order, without
// SQLite's own (sqlite_sequence, sqlite_autoindex_*).
inline QStringList schemaNames(SqliteConnection& connection, const char* type)
{
    return textsOf(connection, std::string("SELECT name FROM sqlite_master WHERE type = '") + type
                                   + "' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
}

// The column names of a table, generated columns included.
inline QStringList columnNames(SqliteConnection& connection, const std::string& table)
{
    return textsOf(connection, "SELECT name FROM pragma_table_xinfo('" + table + "')");
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fresh temporary folder for each test; the log goes below it, not to the documents folder.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        LogImpl::setRootForTesting(logRoot().path());
    }

    QString pathOf(const QString& name) const { return folder.filePath(name); }
    QString databasePath() const { return pathOf(QStringLiteral("db.sqlite")); }

    // One folder for the log of the whole run, kept until the process ends.
    static QTemporaryDir& logRoot()
    {
        static QTemporaryDir dir;
        return dir;
    }

    QTemporaryDir folder;
};

} // namespace database_test
