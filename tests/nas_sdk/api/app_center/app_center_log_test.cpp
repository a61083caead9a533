// The app-centre log blocks carry no secret, whatever shape it arrives in.
#include "nas_sdk/api/app_center/app_center_log.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Both tests hide this one marker in different places, so a single contains() check on the
// finished block finds it wherever it leaks.
const QString secret = QStringLiteral("SECRET0042");

TEST(AppCenterLogTest, QueryValuesCarryingAnAddressAreMasked)
{
    QUrl url(QStringLiteral("http://127.0.0.1:8080/orvanas/thirdApp/startApp"));
    QUrlQuery query;
    // The secret sits one level down, inside an address that is itself a query value, so masking
    // by the outer key "next" would miss it. The plain "sid" item below covers the direct case.
    query.addQueryItem(QStringLiteral("next"), QStringLiteral("http://h/p?sid=") + secret + QStringLiteral("&x=1"));
    query.addQueryItem(QStringLiteral("sid"), secret);
    url.setQuery(query);
    const AppCenterCall call {QStringLiteral("NasAppStart"), RequestMethod::get, QStringLiteral("/thirdApp/startApp")};

    const QString block = AppCenterLog::requestBlock(call, url, QDateTime::fromMSecsSinceEpoch(0));

    EXPECT_FALSE(block.contains(secret)) << block.toStdString();
    // Only the inner value gives way to ***; the key before it and "&x=1" after it must survive,
    // so a mask that swallowed the rest of the address would fail here.
    EXPECT_TRUE(block.contains(QStringLiteral("next: http://h/p?sid=***&x=1"))) << block.toStdString();
}

TEST(AppCenterLogTest, QuotedCookieValuesInHeadersAreMasked)
{
    // The first header holds two cookies parted by a newline, one value quoted and one bare. The
    // second hides the secret in a list inside JSON text.
    const QList<QNetworkReply::RawHeaderPair> headers {
        {"Set-Cookie", "sId=\"" + secret.toUtf8() + "\"; Path=/\nsessionid=" + secret.toUtf8() + "; HttpOnly"},
        {"X-Info", R"({"readWriteSecret":[")" + secret.toUtf8() + R"("]})"},
    };

    const QString block = AppCenterLog::responseBlock(QStringLiteral("NasAppStart"), QDateTime::fromMSecsSinceEpoch(0),
        QUrl(QStringLiteral("http://127.0.0.1/x")), 5, 200, headers, nlohmann::ordered_json::object());

    EXPECT_FALSE(block.contains(secret)) << block.toStdString();
    // The quotes stay around the mask and the Path attribute is kept, so the masked cookie still
    // reads as a cookie.
    EXPECT_TRUE(block.contains(QStringLiteral("sId=\"***\"; Path=/"))) << block.toStdString();
}

} // namespace
