// The nickname, password and avatar flows without a screen, against the fake device: what is
// sent, what is kept and what is said.
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/mine/account_profile_controller.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/format/md5_extension.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QSignalSpy>

namespace {

using namespace mine_test;
using Result = AccountOutcome::Result;

// Builds the controller on a signed-in fake device and drives one flow at a time through `await`.
// A test then compares three places: the outcome handed back, the request bodies the device
// recorded, and what the repository or the accounts hold afterwards. The sign-in comes before the
// controller is made, and a test needing another record or another device answer sets it before it
// starts the flow.
class ProfileControllerTest : public MineTest {
protected:
    void SetUp() override
    {
        MineTest::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so without this
        // check the sign-in would go on with a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        signInWith(Json {{"nick_name", "Old name"}, {"phone_name", "13800138000"}, {"email", ""}});
        profile = std::make_unique<AccountProfileController>(services());
    }

    void TearDown() override
    {
        // The controller was made from the base fixture's services, so it has to go before the
        // base takes them down.
        profile.reset();
        MineTest::TearDown();
    }

    // A PNG of `bytes` bytes exactly: a small image followed by padding after its end.
    QString imageFile(const QString& name, qint64 bytes) const
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Padding can only add bytes, so the size asked for must not be below that of the encoded
        // picture; 1024 is the smallest a test here asks for. Decoders stop at the PNG's end
        // chunk, so the zeros after it leave the image readable while the file reaches its exact
        // size.
        data.append(QByteArray(bytes - data.size(), '\0'));
        return writeFile(name, data);
    }

    // The file is flushed and closed when `file` goes out of scope, so a caller gets the path of a
    // complete file. The check on opening is an EXPECT because a fatal assertion cannot be used in
    // a function that returns a value.
    QString writeFile(const QString& name, const QByteArray& data) const
    {
        const QString path = temporary.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // A refusal travels as HTTP 200 with `status` false and the code in `msg`, so the flow has to
    // find the failure in the body and not in the HTTP status.
    static Json refusal(const std::string& code) { return Json {{"status", false}, {"msg", code}, {"data", Json::object()}}; }
    void refuseNext(const std::string& path, const std::string& code)
    {
        // Limited to one answer, so a later request to the same path is served normally unless the
        // test queues another refusal.
        device.misbehave(PathPattern::exact(path), Misbehaviour::statusAnswer(200, refusal(code).dump()).times(1));
    }

    static const nas_file_manager::Translations& table() { return nas_file_manager::t(); }

    std::unique_ptr<AccountProfileController> profile;
};

TEST_F(ProfileControllerTest, ANicknameIsSentTrimmedShownAtOnceAndStoredAsReadAfresh)
{
    QSignalSpy spy(profile.get(), &AccountProfileController::finished);
    // The blanks on both sides go before the check and the sending: "  Al  " becomes "Al", whose
    // two letters are enough for the length rule.
    const AccountOutcome outcome = await(profile->changeNickname(NicknameRequest {QStringLiteral("  Al  ")}));
    EXPECT_EQ(outcome.result, Result::done);
    EXPECT_EQ(outcome.message, table().mine().modifyNicknameSuccess());
    ASSERT_EQ(spy.size(), 1);
    const auto body = lastBody("/orvanas/user/modifyNickname");
    // Stops the test here when nothing was recorded, as the next line dereferences the optional.
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(*body, (Json {{"nick_name", "Al"}}));
    // The display name is there as soon as the outcome is, while the stored nickname follows from
    // the `getInfo` request. That is why the first is compared directly and the second is waited
    // for.
    EXPECT_EQ(repository->displayName(), QStringLiteral("Al"));
    EXPECT_EQ(requestsTo("/orvanas/user/getInfo").size(), 1U);
    EXPECT_TRUE(waitUntil([this] { return repository->nickName() == QStringLiteral("Al"); }))
        << "the stored row carries the record read afresh";
}

TEST_F(ProfileControllerTest, ANicknameTheChecksRefuseSendsNothing)
{
    // Five characters would not matter here: " a " is measured after trimming, as one letter, and
    // is too short.
    const AccountOutcome outcome = await(profile->changeNickname(NicknameRequest {QStringLiteral(" a ")}));
    EXPECT_EQ(outcome.result, Result::refusedInput);
    EXPECT_EQ(outcome.message, table().mine().nicknameMustLong());
    // Trimming leaves the tab alone because it stands between letters, and five characters satisfy
    // the length rule, so the refusal comes from the character check.
    const AccountOutcome control = await(profile->changeNickname(NicknameRequest {QStringLiteral("ab\tcd")}));
    EXPECT_EQ(control.message, table().file().cannotContainSpecialCharacters());
    EXPECT_TRUE(requestsTo("/orvanas/user/modifyNickname").empty());
}

TEST_F(ProfileControllerTest, ARefusedNicknameShowsItsCodeAndAnUnknownCodeTheDefaultText)
{
    refuseNext("/orvanas/user/modifyNickname", "MSG_PERMISSION_ERR");
    const AccountOutcome known = await(profile->changeNickname(NicknameRequest {QStringLiteral("New name")}));
    EXPECT_EQ(known.result, Result::failed);
    EXPECT_EQ(known.message, ErrorExtension::getErrorCode(NasError::permissionError));
    // The first refusal was used up by the request before, so a second one is queued. Its code has
    // no entry of its own and ends in the text of `NasError::unknown`.
    refuseNext("/orvanas/user/modifyNickname", "MSG_NEVER_HEARD_OF");
    const AccountOutcome unknown = await(profile->changeNickname(NicknameRequest {QStringLiteral("New name")}));
    EXPECT_EQ(unknown.message, ErrorExtension::getErrorCode(NasError::unknown));
    // The display name was not set before the two attempts, so an empty one shows that neither
    // wrote the typed name.
    EXPECT_EQ(repository->displayName(), QString()) << "a refusal changes nothing";
}

TEST_F(ProfileControllerTest, ASecondNicknameWhileTheFirstRunsSendsNothing)
{
    // The delay of 200 ms keeps the first request open long enough for the second call to meet a
    // running flow.
    device.misbehave(PathPattern::exact("/orvanas/user/modifyNickname"),
        Misbehaviour::answerAfter(std::chrono::milliseconds(200)).times(1));
    // Left without `await` on purpose: the flow must still be running when the second call is
    // made. It is awaited further down, and the gate is free again after that.
    auto first = profile->changeNickname(NicknameRequest {QStringLiteral("First")});
    const AccountOutcome second = await(profile->changeNickname(NicknameRequest {QStringLiteral("Second")}));
    EXPECT_EQ(second.result, Result::busy);
    EXPECT_TRUE(profile->gate().isRunning(AccountProfileController::nicknameFlow));
    EXPECT_EQ(await(std::move(first)).result, Result::done);
    EXPECT_FALSE(profile->gate().isRunning(AccountProfileController::nicknameFlow));
    EXPECT_EQ(requestsTo("/orvanas/user/modifyNickname").size(), 1U);
}

TEST_F(ProfileControllerTest, AFirstPasswordSendsNoCurrentDigestAndThePhoneName)
{
    // No digest stands for an account that has no password yet, which is the case with an empty
    // current password.
    accounts->setSignInDigest(std::nullopt);
    const AccountOutcome outcome
        = await(profile->changePassword(PasswordChangeRequest {QString(), QStringLiteral("abc123"), QStringLiteral("abc123")}));
    EXPECT_EQ(outcome.result, Result::done);
    EXPECT_EQ(outcome.message, table().mine().passwordSetSuccess());
    const auto body = lastBody("/orvanas/user/modifyPwd");
    ASSERT_TRUE(body.has_value());
    // The whole body is compared, so an `old_pwd_md5` or `email` key would fail the test as surely
    // as a wrong digest.
    EXPECT_EQ(*body, (Json {{"phone_no", "13800138000"}, {"new_pwd_md5", Md5Extension::generateMD5(QStringLiteral("abc123")).toStdString()}}));
}

TEST_F(ProfileControllerTest, AChangeSendsTheCurrentDigestAndTheAddressWithoutAPhoneName)
{
    // Signs in again over the record from the set-up, because the address is sent in place of the
    // phone name only when the latter is empty.
    signInWith(Json {{"phone_name", ""}, {"email", "owner@example.com"}});
    const QString current = QStringLiteral("old123");
    const QString once = Md5Extension::generateMD5(current);
    // The accounts hold the MD5 of the hex text of the password's MD5, while the request carries
    // the first MD5 alone. Setting `once` here would make the right password fail.
    accounts->setSignInDigest(QCryptographicHash::hash(once.toUtf8(), QCryptographicHash::Md5).toHex().toStdString());

    // "bad123" differs from "new123", so the same-as-current check lets it through. The result is
    // `failed`, as with a device refusal, and not `refusedInput`.
    const AccountOutcome wrong
        = await(profile->changePassword(PasswordChangeRequest {QStringLiteral("bad123"), QStringLiteral("new123"), QStringLiteral("new123")}));
    EXPECT_EQ(wrong.result, Result::failed);
    EXPECT_EQ(wrong.message, table().mine().incorrectOriginalPwd());

    const AccountOutcome right
        = await(profile->changePassword(PasswordChangeRequest {current, QStringLiteral("new123"), QStringLiteral("new123")}));
    EXPECT_EQ(right.result, Result::done);
    EXPECT_EQ(right.message, table().login().passwordModificationSuccess());
    const auto body = lastBody("/orvanas/user/modifyPwd");
    ASSERT_TRUE(body.has_value());
    EXPECT_FALSE(body->contains("phone_no"));
    EXPECT_EQ(body->value("email", ""), "owner@example.com");
    EXPECT_EQ(body->value("old_pwd_md5", ""), once.toStdString());
    EXPECT_EQ(body->value("new_pwd_md5", ""), Md5Extension::generateMD5(QStringLiteral("new123")).toStdString());
    for (const RecordedRequest& sent : requestsTo("/orvanas/user/modifyPwd")) {
        EXPECT_EQ(sent.body.find("new123"), std::string::npos) << "no password in the clear";
    }
}

TEST_F(ProfileControllerTest, AllPasswordFieldsEmptySendNothing)
{
    const AccountOutcome outcome = await(profile->changePassword(PasswordChangeRequest {}));
    // An empty current password equals an empty new one, and that comparison comes before the
    // check for emptiness.
    EXPECT_EQ(outcome.message, table().login().newPasswordCannotBeSameAsOriginal());
    EXPECT_TRUE(requestsTo("/orvanas/user/modifyPwd").empty());
}

struct AvatarCase {
    const char* name;
    qint64 bytes;
    bool sent;
};

// The parameter comes through `WithParamInterface` because the fixture already derives from
// `testing::Test`; `TestWithParam` would bring in that base a second time.
class AvatarSizeTest : public ProfileControllerTest, public ::testing::WithParamInterface<AvatarCase> { };

TEST_P(AvatarSizeTest, TwoMebibytesAtMost)
{
    const QString path = imageFile(QStringLiteral("avatar.png"), GetParam().bytes);
    const AccountOutcome outcome = await(profile->uploadAvatar(AvatarUploadRequest {path}));
    if (GetParam().sent) {
        EXPECT_EQ(outcome.result, Result::done);
        // The outcome carries the file's bytes, padding included, so its size equals that of the
        // file and shows that the picture was not encoded anew.
        EXPECT_EQ(outcome.image.size(), GetParam().bytes);
        EXPECT_EQ(static_cast<qint64>(accounts->photo().size()), GetParam().bytes) << "the device stored the bytes";
        EXPECT_TRUE(outcome.message.isEmpty());
    } else {
        EXPECT_EQ(outcome.result, Result::refusedInput);
        EXPECT_EQ(outcome.message, table().mine().sizeOfAvatarImageCannot2MB());
        EXPECT_EQ(outcome.toastTime, std::chrono::milliseconds(2000));
        EXPECT_TRUE(requestsTo("/orvanas/user/uploadPhoto").empty());
    }
}

// The limit is inclusive: 2 × 1024 × 1024 = 2097152 bytes are sent, and 2097153 are refused before
// any request.
INSTANTIATE_TEST_SUITE_P(Table, AvatarSizeTest,
    ::testing::Values(AvatarCase {"Exactly2MiB", 2097152, true}, AvatarCase {"OneByteMore", 2097153, false},
        AvatarCase {"Small", 4096, true}),
    [](const ::testing::TestParamInfo<AvatarCase>& param) { return std::string(param.param.name); });

TEST_F(ProfileControllerTest, OnlyAFileThatDecodesAsAnImageIsSent)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Four ways of not being an image: no bytes, a PNG cut after 30 bytes and so before its pixel
    // data, text under a .png name, and a directory. The name's ending therefore does not decide.
    const std::vector<QString> refused {
        writeFile(QStringLiteral("empty.png"), QByteArray()),
        writeFile(QStringLiteral("truncated.png"), png.left(30)),
        writeFile(QStringLiteral("text.png"), QByteArrayLiteral("this is no picture at all")),
        temporary.path(),
    };
    for (const QString& path : refused) {
        const AccountOutcome outcome = await(profile->uploadAvatar(AvatarUploadRequest {path}));
        EXPECT_EQ(outcome.result, Result::refusedInput) << path.toStdString();
        EXPECT_EQ(outcome.message, table().mine().invalidFileType()) << path.toStdString();
    }
    // A missing path is told apart from an unreadable picture: the result is the same, but there
    // is no text to show.
    const AccountOutcome missing = await(profile->uploadAvatar(AvatarUploadRequest {temporary.filePath(QStringLiteral("gone.png"))}));
    EXPECT_EQ(missing.result, Result::refusedInput);
    EXPECT_TRUE(missing.message.isEmpty()) << "a file that is not there ends silently";
    EXPECT_TRUE(requestsTo("/orvanas/user/uploadPhoto").empty());
}

TEST_F(ProfileControllerTest, AnUploadTheDeviceRefusesSaysWhy)
{
    refuseNext("/orvanas/user/uploadPhoto", "MSG_DISK_WRITE_DISABLE");
    // The picture is valid and small, so it passes the local checks and the queued refusal is what
    // ends the flow.
    const AccountOutcome outcome
        = await(profile->uploadAvatar(AvatarUploadRequest {imageFile(QStringLiteral("a.png"), 1024)}));
    EXPECT_EQ(outcome.result, Result::failed);
    EXPECT_EQ(outcome.message, ErrorExtension::getErrorCode(NasError::diskWriteDisable));
    EXPECT_TRUE(outcome.image.isEmpty());
}

} // namespace
