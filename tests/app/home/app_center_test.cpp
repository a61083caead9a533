// The office suite's agent against the fake device's app centre, with the push channel's notices
// injected on the worker's bus and the manual clock driving the waits.
#include "tests/app/home/home_test_support.h"

#include "app/util/office_document_url.h"
#include "nas_core/dialog/dialog_download_app_widget.h"
#include "nas_core/dialog/dialog_util.h"

#include <QUrlQuery>

#include <chrono>

namespace {

using namespace home_test;
using namespace std::chrono_literals;

// Tests start a flow with openDocument, answer its question with confirm and then drive it with
// pushed notices or the clock. The agent and the dialog host are shared instances, while the two
// counters start at zero for each test and add up over several openings within it.
class AppCenterTest : public HomeTest {
protected:
    AppCenterUtil& agent() { return AppCenterUtil::instance(); }
    DialogHost& host() { return *DialogHost::instance(); }

    // Opens a document through the agent; the callbacks count.
    void openDocument(const QString& path, const QString& owner = QStringLiteral("U1000"))
    {
        // The flow is started and not awaited, because it may stop at a dialog that only the test
        // can answer. Awaiting it here would hang before confirm is reached.
        QCoro::connect(agent().handleDocForOnlyOffice(path, owner, [this] { ++unsupportedDisk; }, [this] { ++unavailable; }),
            window.get(), [] { });
        waitIdle();
    }
    void confirm()
    {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(host().isOpen(DialogUtil::normalDialogTag));
        // The value given to close is the user's answer: true goes on with the download, false
        // gives it up.
        host().close(DialogUtil::normalDialogTag, QVariant(true));
        waitIdle();
    }
    // back() on an empty list is undefined, so a test that opened nothing gets an empty query
    // instead.
    QUrlQuery lastOpenedQuery() const { return openedUrls.empty() ? QUrlQuery() : QUrlQuery(openedUrls.back()); }

    int unsupportedDisk = 0;
    int unavailable = 0;
};

TEST_F(AppCenterTest, ARunningReadySuiteOpensTheDocumentAtOnce)
{
    // With the suite running and ready there is nothing to confirm or wait for, so the page opens
    // within openDocument.
    appCenter.set({.appStatus = "running", .ready = true, .imgOk = true, .containerOk = true});
    signInAsDeviceUser();
    openWindow();
    openDocument(QStringLiteral("/Docs/plan.docx"));
    ASSERT_EQ(openedUrls.size(), 1U);
    EXPECT_EQ(openedUrls.front().path(), QStringLiteral("/onlyoffice.html"));
    EXPECT_EQ(lastOpenedQuery().queryItemValue(QStringLiteral("filePath"), QUrl::FullyDecoded), QStringLiteral("/Docs/plan.docx"));
    EXPECT_EQ(lastOpenedQuery().queryItemValue(QStringLiteral("mode")), QStringLiteral("edit"));
    EXPECT_EQ(unavailable, 0);
    EXPECT_FALSE(host().isSpinnerShowing());
    EXPECT_FALSE(host().isOpen(DialogUtil::customLoadingTag));
}

TEST_F(AppCenterTest, InstallingOnRequestEndsInTheDocumentPageOnceAndOnlyOnce)
{
    signInAsDeviceUser();
    openWindow();
    // The app centre is left in its initial state here, in which the suite is not installed and
    // the agent asks first.
    openDocument(QStringLiteral("/Docs/report.xlsx"));
    confirm();
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/startDownload"), 1U);
    EXPECT_TRUE(host().isOpen(DialogDownloadAppWidget::tag));

    // The device pushes its progress; a repeated "downloaded" asks for one installation.
    pushNotice("downloading", 40);
    EXPECT_EQ(agent().appStatus(), QStringLiteral("downloading"));
    EXPECT_DOUBLE_EQ(agent().progressState().progress.value(), 40.0);
    pushNotice("downloaded");
    pushNotice("downloaded");
    waitIdle();
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/startInstall"), 1U);
    EXPECT_TRUE(agent().isMonitoring());
    // Progress of the installation alone must not open the page.
    pushNotice("installing", 50);
    waitIdle();
    EXPECT_TRUE(openedUrls.empty());

    // This notice carries the flow to its end: the suite is started once, the path given to
    // openDocument is opened, the progress dialog closes and the watch stops.
    pushNotice("installed");
    waitIdle();
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/startApp"), 1U);
    ASSERT_EQ(openedUrls.size(), 1U);
    EXPECT_EQ(lastOpenedQuery().queryItemValue(QStringLiteral("filePath"), QUrl::FullyDecoded), QStringLiteral("/Docs/report.xlsx"));
    EXPECT_FALSE(host().isOpen(DialogDownloadAppWidget::tag));
    EXPECT_FALSE(agent().isMonitoring());

    // The document was opened: a later notice of the suite does not bring it back.
    QCoro::connect(agent().fetchApp(), window.get(), [](bool) { });
    waitIdle();
    pushNotice("stopped");
    waitIdle();
    EXPECT_EQ(openedUrls.size(), 1U);
}

TEST_F(AppCenterTest, WithoutConfirmationNothingIsDownloaded)
{
    signInAsDeviceUser();
    openWindow();
    openDocument(QStringLiteral("/Docs/report.xlsx"));
    host().close(DialogUtil::normalDialogTag, QVariant(false));
    waitIdle();
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/startDownload"), 0U);
    EXPECT_TRUE(openedUrls.empty());
}

TEST_F(AppCenterTest, AMemberFallsBackUnlessTheSuiteIsInstalled)
{
    // A member gets no offer to install. The second callback is called straight away and no
    // question is shown.
    signInAsDeviceUser(member());
    openWindow();
    openDocument(QStringLiteral("/Docs/a.pdf"), QStringLiteral("U1000"));
    EXPECT_EQ(unavailable, 1);
    EXPECT_TRUE(openedUrls.empty());
    EXPECT_FALSE(host().isOpen(DialogUtil::normalDialogTag));

    // The same document is opened again with the suite running. The counter stays at 1 from the
    // first attempt, which shows that the fallback was not taken this time.
    appCenter.set({.appStatus = "running", .ready = true, .imgOk = true, .containerOk = true});
    openDocument(QStringLiteral("/Docs/a.pdf"), QStringLiteral("U1000"));
    EXPECT_EQ(unavailable, 1);
    ASSERT_EQ(openedUrls.size(), 1U);
    // Another user's document opens for viewing.
    EXPECT_EQ(lastOpenedQuery().queryItemValue(QStringLiteral("mode")), QStringLiteral("view"));
    // The uname parameter carries the document's owner, not the user who is signed in.
    EXPECT_EQ(lastOpenedQuery().queryItemValue(QStringLiteral("uname")), QStringLiteral("U1000"));
}

TEST_F(AppCenterTest, AnUnreachableAppCentreFallsBackAndHidesTheLoading)
{
    signInAsDeviceUser();
    openWindow();
    // Set after signing in and opening the window, and limited to the app centre's paths, so that
    // only the agent's own requests get the 502.
    device.misbehave(PathPattern::under("/orvanas/thirdApp"), Misbehaviour::statusAnswer(502, "bad gateway", "text/plain"));
    openDocument(QStringLiteral("/Docs/a.pdf"));
    EXPECT_EQ(unavailable, 1);
    EXPECT_FALSE(host().isOpen(DialogUtil::customLoadingTag));
}

TEST_F(AppCenterTest, AnExfatDiskGoesToTheCallersWayAndOtherRefusalsToast)
{
    // The two refusals differ only in their text, and it is the text that selects the first
    // callback. A refusal such as "no space" leaves the counter at 1, but the progress dialog must
    // be closed in both cases.
    appCenter.set({.downloadRefusal = "filesystem exfat does not support Docker"});
    signInAsDeviceUser();
    openWindow();
    openDocument(QStringLiteral("/Docs/a.docx"));
    confirm();
    EXPECT_EQ(unsupportedDisk, 1);
    EXPECT_FALSE(host().isOpen(DialogDownloadAppWidget::tag));

    appCenter.set({.downloadRefusal = "no space"});
    openDocument(QStringLiteral("/Docs/a.docx"));
    confirm();
    EXPECT_EQ(unsupportedDisk, 1);
    EXPECT_FALSE(host().isOpen(DialogDownloadAppWidget::tag));
}

TEST_F(AppCenterTest, TheReadyWaitPollsEveryTwoSecondsAndGivesUpAfterFiveMinutes)
{
    // The suite would need 100000 reads to become ready, far more than the wait makes, so only the
    // time limit can end it.
    appCenter.set({.appStatus = "running", .ready = false, .imgOk = true, .containerOk = true, .readyAfterReads = 100000});
    signInAsDeviceUser();
    openWindow();
    // Empty while the wait is still running, which keeps "not finished" apart from "finished with
    // false".
    std::optional<bool> result;
    QCoro::connect(agent().waitForAppReady(), window.get(), [&result](bool ready) { result = ready; });
    waitIdle();
    // The first read is made at once, before the clock has moved.
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/getAppData"), 1U);
    // 151 steps of 2 seconds reach 302 seconds, just past the limit of 300. The bound keeps a wait
    // that never ends from hanging the test.
    for (int step = 0; step < 151 && !result; ++step) {
        clock.advance(2s);
        // Lets the read finish and the next wait begin before the clock moves again.
        waitIdle();
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    // One read at the start and one after each of the 149 waits that end before the 300th second.
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/getAppData"), 150U);
}

TEST_F(AppCenterTest, TheReadyWaitEndsWhenTheSuiteAnswers)
{
    // Two reads answer "not ready" and the third "ready", so the wait ends after 4 seconds with
    // three requests in all.
    appCenter.set({.appStatus = "running", .ready = false, .imgOk = true, .containerOk = true, .readyAfterReads = 2});
    signInAsDeviceUser();
    openWindow();
    std::optional<bool> result;
    QCoro::connect(agent().waitForAppReady(), window.get(), [&result](bool ready) { result = ready; });
    waitIdle();
    for (int step = 0; step < 5 && !result; ++step) {
        clock.advance(2s);
        waitIdle();
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/getAppData"), 3U);
}

TEST_F(AppCenterTest, AFailedReadyWaitLeavesThePageClosedAndTheDialogOpen)
{
    appCenter.set({.appStatus = "running", .ready = false, .imgOk = true, .containerOk = true, .readyAfterReads = 100000});
    signInAsDeviceUser();
    openWindow();
    // The suite is already running, so no confirmation is asked and the progress dialog shows
    // while the agent waits for it to be ready.
    openDocument(QStringLiteral("/Docs/a.docx"));
    EXPECT_TRUE(host().isOpen(DialogDownloadAppWidget::tag));
    // There is no result to look at here, so the loop always runs the full 302 seconds to get past
    // the limit.
    for (int step = 0; step < 151; ++step) {
        clock.advance(2s);
        waitIdle();
    }
    EXPECT_TRUE(openedUrls.empty());
    EXPECT_TRUE(host().isOpen(DialogDownloadAppWidget::tag));
}

TEST_F(AppCenterTest, TheInstallationWatchFinishesWhenNoNoticeComes)
{
    signInAsDeviceUser();
    openWindow();
    // The notice alone starts the installation and its watch, although no document was asked for.
    pushNotice("downloaded");
    waitIdle();
    EXPECT_TRUE(agent().isMonitoring());
    // The device finished without telling: the watch's read sees it.
    appCenter.set({.appStatus = "installed", .ready = true, .imgOk = true, .containerOk = true});
    // No "installed" notice is pushed, so moving the clock is what makes the watch read the state
    // again and start the suite.
    clock.advance(10s);
    waitIdle();
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/startApp"), 1U);
    EXPECT_FALSE(agent().isMonitoring());
}

TEST_F(AppCenterTest, SignOutResetsTheAgent)
{
    signInAsDeviceUser();
    openWindow();
    pushNotice("downloaded");
    waitIdle();
    agent().dispose();
    EXPECT_FALSE(agent().isProgressSubscribed());
    EXPECT_FALSE(agent().isInstallRequested());
    EXPECT_FALSE(agent().isMonitoring());
    pushNotice("downloaded");
    waitIdle();
    // The single request is the one made before dispose. The notice pushed afterwards no longer
    // reaches the agent.
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/startInstall"), 1U);
}

TEST_F(AppCenterTest, NobodySignedInReadsNothing)
{
    // The repository runs but nobody signs in, so fetchApp has to answer false without sending a
    // request.
    startRepository();
    EXPECT_FALSE(await(agent().fetchApp()));
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/getAppData"), 0U);
}

// ---- the document address ------------------------------------------------------------------------

struct AddressCase {
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    const char* base;
    // Host and port without a scheme; empty when the device reports none.
    const char* webRemoteAddr;
    const char* filePath;
    bool domestic;
    const char* owner;
    const char* expected;
};

class OfficeDocumentAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(OfficeDocumentAddress, IsBuiltValueByValue)
{
    const AddressCase& c = GetParam();
    OfficeDocumentParts parts;
    parts.base = QUrl(QString::fromLatin1(c.base));
    parts.webRemoteAddr = QString::fromLatin1(c.webRemoteAddr);
    parts.filePath = QString::fromUtf8(c.filePath);
    // Both characters matter in a query: a bare & would start a new parameter, and + is often read
    // as a space. They must appear as %26 and %2B.
    parts.sid = QStringLiteral("s&d+1");
    parts.nas = QStringLiteral("SN1");
    // Selects the lang parameter: zh when true, en when false.
    parts.domestic = c.domestic;
    parts.owner = QString::fromLatin1(c.owner);
    // Compared with the owner to choose the mode: U1000 gets edit for its own document, and a
    // document of U1001 opens with view.
    parts.currentUname = QStringLiteral("U1000");
    const QUrl url = officeDocumentUrl(parts);
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.expected));
    // Read back, every value is the one given.
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("filePath"), QUrl::FullyDecoded), parts.filePath);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("sid"), QUrl::FullyDecoded), parts.sid);
}

INSTANTIATE_TEST_SUITE_P(Table, OfficeDocumentAddress,
    ::testing::Values(
        AddressCase {"OwnDocumentOnTheLan", "http://192.168.1.9:8080", "", "/Docs/a.docx", false, "U1000",
            "http://192.168.1.9:8080/onlyoffice.html?filePath=%2FDocs%2Fa.docx&sid=s%26d%2B1&nas=SN1&lang=en&uname=U1000&mode=edit"},
        AddressCase {"OthersDocumentDomestic", "http://192.168.1.9:8080", "", "/Docs/a.docx", true, "U1001",
            "http://192.168.1.9:8080/onlyoffice.html?filePath=%2FDocs%2Fa.docx&sid=s%26d%2B1&nas=SN1&lang=zh&uname=U1001&mode=view"},
        AddressCase {"ReservedCharactersInTheName", "http://10.0.0.2", "", "/A b/#1?%&+.docx", false, "U1000",
            "http://10.0.0.2/onlyoffice.html?filePath=%2FA%20b%2F%231%3F%25%26%2B.docx&sid=s%26d%2B1&nas=SN1&lang=en&uname=U1000&mode=edit"},
        AddressCase {"CloudWithALanAddressGoesToTheLan", "https://relay.example.invalid", "192.168.1.9:8080", "/a.pdf", false,
            "U1000", "http://192.168.1.9:8080/onlyoffice.html?filePath=%2Fa.pdf&sid=s%26d%2B1&nas=SN1&lang=en&uname=U1000&mode=edit"},
        AddressCase {"CloudWithAPublicAddressStaysOnHttps", "https://relay.example.invalid", "203.0.113.7:80", "/a.pdf", false,
            "U1000", "https://relay.example.invalid/onlyoffice.html?filePath=%2Fa.pdf&sid=s%26d%2B1&nas=SN1&lang=en&uname=U1000&mode=edit"}),
    [](const ::testing::TestParamInfo<AddressCase>& param) { return std::string(param.param.name); });

} // namespace
