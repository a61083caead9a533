/*
 * Checks the disk records, the hardware report and the text form of sizes. Disk lists are read
 * from JSON, and their elements compare by slot alone, which also decides what a set of disks
 * keeps. The hardware report turns nested name and value pairs into display lines, with the
 * processor's details folded into one line.
 */
#include "nas_sdk/struct/sdk_disk_records.h"

#include "nas_sdk/struct/human_bytes.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using Json = nlohmann::ordered_json;

TEST(SdkDiskListTest, EveryElementIsADiskAndDisksAreTheirSlot)
{
    const SdkDiskList disks(Json::parse(R"({"validDiskL": [{"slot": 1, "serial": "S1"},
        {"slot": -1, "datatype": "external"}, 3], "newDiskL": "none", "disksize_mbytes": "2048"})"));
    const QList<SdkDiskInfo> valid = disks.validDiskL();
    ASSERT_EQ(valid.size(), 3);
    EXPECT_EQ(valid[0].serial(), QStringLiteral("S1"));
    EXPECT_EQ(valid[1].datatype(), QStringLiteral("external"));
    EXPECT_EQ(valid[2].slot(), -1); // a non-object element is an empty disk
    // A text where a list is expected gives an empty list.
    EXPECT_TRUE(disks.newDiskL().isEmpty());
    EXPECT_EQ(disks.disksizeMbytes(), 2048);
    EXPECT_EQ(disks.diskfreeMbytes(), -1);

    // Equal by bay only: the external disk and the empty one both have no slot.
    EXPECT_EQ(valid[1], valid[2]);
    // QSet needs equal disks to have equal hashes, so the hash must use the slot and nothing that
    // equality ignores.
    EXPECT_EQ(qHash(valid[1]), qHash(valid[2]));
    EXPECT_NE(valid[0], valid[1]);
    EXPECT_EQ(SdkDiskInfo(Json{{"slot", 2}, {"serial", "A"}}), SdkDiskInfo(Json{{"slot", "2"}, {"serial", "B"}}));
    // The slots are 1, -1 and -1, so the set keeps two disks. Disks without a slot collapse into
    // one, so a set cannot hold them all.
    EXPECT_EQ(QSet<SdkDiskInfo>(valid.begin(), valid.end()).size(), 2);
    EXPECT_TRUE(SdkValueTraits<QList<SdkDiskInfo>>::equal({valid[1]}, {valid[2]}));
}

using Lines = QList<SdkHardwareLine>;

SdkHardwareLine line(const QString& name, const QString& value) { return {name, value}; }

TEST(SdkHardwareInfoTest, ReportBecomesReadableLines)
{
    // The processor line joins model, frequency and core count, with the Chinese or English ending
    // chosen to suit the report. Missing details leave gaps, and pairs without a value are
    // skipped. A repeated name takes the last value at its first place. The raw string with the
    // json delimiter is needed because CPU(s) followed by a quote would end a plain one.
    const struct {
        const char* caseName;
        const char* report;
        Lines expected;
    } cases[] = {
        {"chinese processor",
         R"({"list": [["处理器", [["型号", "X"], ["物理核数", 4], ["最大频率", "2.0GHz"]]], ["内存", "8GB"], ["single"]]})",
         {line(QStringLiteral(u"处理器"), QStringLiteral(u"X CPU @ 2.0GHz  |  4 核")),
          line(QStringLiteral(u"内存"), QStringLiteral("8GB"))}},
        {"english processor",
         R"json({"list": [["CPU", [["Model name", "Y"], ["CPU(s)", "8"], ["CPU max MHz", "3000"], ["odd"]]]]})json",
         {line(QStringLiteral("CPU"), QStringLiteral("Y CPU @ 3000  |  8 cores"))}},
        {"missing parts are empty", R"({"list": [["CPU", []]]})",
         {line(QStringLiteral("CPU"), QStringLiteral(" CPU @   |   cores"))}},
        {"a processor given as text is kept as text", R"({"list": [["CPU", "fast"], ["x", 5], ["y", null]]})",
         {line(QStringLiteral("CPU"), QStringLiteral("fast")), line(QStringLiteral("x"), QStringLiteral("5")),
          line(QStringLiteral("y"), QStringLiteral("null"))}},
        {"a repeated name keeps its first place", R"({"list": [["a", "1"], ["b", "2"], ["a", "3"]]})",
         {line(QStringLiteral("a"), QStringLiteral("3")), line(QStringLiteral("b"), QStringLiteral("2"))}},
        {"no pairs", R"({"list": ["text", 5, {"a": 1}, []]})", {}},
        {"no list", R"({"list": {"a": 1}})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caseName);
        const Lines lines = SdkHardwareInfo(Json::parse(c.report)).info();
        // The sizes must match before the loop, as it indexes both lists.
        ASSERT_EQ(lines.size(), c.expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].name, c.expected[i].name) << i;
            EXPECT_EQ(lines[i].value, c.expected[i].value) << i;
        }
    }
}

TEST(HumanBytesTest, UnitsAndDecimals)
{
    // Input is in megabytes. 1536 is divided by 1024 to give 1.50GB. The unit is chosen before
    // rounding, so 1048575 stays in GB and shows 1024.00GB. TB is the last unit, and negative
    // values stay in MB.
    const struct {
        qint64 mb;
        const char* expected;
    } cases[] = {
        {512, "512MB"},       {1023, "1023MB"},         {1024, "1.00GB"},     {1536, "1.50GB"},
        {1048575, "1024.00GB"}, {1048576, "1.00TB"}, {-1, "-1MB"},          {0, "0MB"},
        {5LL * 1024 * 1024 * 1024, "5120.00TB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mb);
        EXPECT_EQ(humanBytes(c.mb), QString::fromUtf8(c.expected));
    }
}

} // namespace
