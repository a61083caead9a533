/*
 * Checks that nasIntl picks the English choice only for the exact, lower-case code "en"; "zh",
 * "EN" and a null code get the other.
 */
#include "nas_sdk/network/nas_intl.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(NasIntl, EnglishOnlyForExactlyEn)
{
    const auto pick = [](const QString& code) { return nasIntl(code, [] { return NasIntl::en; }, [] { return NasIntl::zh; }); };
    EXPECT_EQ(pick(QStringLiteral("en")), NasIntl::en);
    EXPECT_EQ(pick(QStringLiteral("zh")), NasIntl::zh);
    EXPECT_EQ(pick(QStringLiteral("EN")), NasIntl::zh);
    EXPECT_EQ(pick(QString()), NasIntl::zh);
}

} // namespace
