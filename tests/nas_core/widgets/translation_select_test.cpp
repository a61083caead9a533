/*
 * Clicks through a language picker and a customer service button, and checks what reaches the
 * world around them: the stored language tag, the locale of two text tables, the popup host and
 * the address handed to the desktop. The picker's fixture opens a popup by tapping the icon, then
 * finds its rows by the object name "row_" plus the language tag. The service test routes http
 * addresses to a catcher object, so no browser starts. The moc include at the end is needed
 * because that catcher declares Q_OBJECT in a source file.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/widgets/customer_service_widget.h"
#include "nas_core/widgets/translation_select.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrlQuery>

namespace {

class TranslationSelectTest : public KitFixture {
protected:
    // The base SetUp runs first because the picker takes the fixture's window as its parent.
    void SetUp() override
    {
        KitFixture::SetUp();
        select_ = new TranslationSelect(std::nullopt, window_.get());
        select_->move(100, 20);
        select_->show();
    }
    void tapIcon() const
    {
        QTest::mouseClick(select_, Qt::LeftButton);
    }
    // Needs the popup open and a row for the tag, since the found pointers are used without a
    // check. The image name tells whether the row is marked as chosen.
    QString markOf(const QString& tag) const
    {
        QWidget* popup = host_->content(TranslationSelect::popupTag);
        auto* row = popup->findChild<QWidget*>(QStringLiteral("row_") + tag);
        return row->findChild<LoadAssetImage*>(QStringLiteral("mark"))->image();
    }
    // Events are drained after the click, so work it queued has run before the caller checks the
    // result.
    void choose(const QString& tag)
    {
        click(TranslationSelect::popupTag, QStringLiteral("row_") + tag);
        drainEvents();
    }

    TranslationSelect* select_ = nullptr;
};

const QString selected = QStringLiteral("login/icon_terminal_verification_success");
const QString unselected = QStringLiteral("login/icon_round_normal");

struct ChoiceCase {
    const char* name;
    const char* tag;
    KitLanguage locale;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class LanguageChoice : public TranslationSelectTest, public ::testing::WithParamInterface<ChoiceCase> { };

} // namespace

TEST_P(LanguageChoice, SwitchesTheLanguageOfEveryTableAndStoresTheTag)
{
    // Start from the other language, so every choice is a change.
    const bool toEnglish = GetParam().locale == KitLanguage::en;
    setKitLanguage(toEnglish ? KitLanguage::zhCn : KitLanguage::en);
    tapIcon();
    // Stops the test here if the popup is missing, because choosing a row needs its content.
    ASSERT_TRUE(host_->isOpen(TranslationSelect::popupTag));
    choose(QString::fromUtf8(GetParam().tag));
    EXPECT_EQ(SpUtil::getString(QStringLiteral("language")), QString::fromUtf8(GetParam().tag));
    const bool chinese = GetParam().locale == KitLanguage::zhCn;
    // The two namespaces keep separate locale settings, and one choice has to switch both or the
    // interface would mix languages.
    EXPECT_EQ(nas_file_manager::LocaleSettings::currentLocale(),
        chinese ? nas_file_manager::AppLocale::zhCn : nas_file_manager::AppLocale::en);
    EXPECT_EQ(nas_core::LocaleSettings::currentLocale(), chinese ? nas_core::AppLocale::zhCn : nas_core::AppLocale::en);
    EXPECT_FALSE(host_->isOpen(TranslationSelect::popupTag));
    EXPECT_FALSE(select_->isOpen());
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageChoice,
    ::testing::Values(ChoiceCase {"chinese", "zh_CN", KitLanguage::zhCn},
        ChoiceCase {"english", "en", KitLanguage::en}),
    [](const ::testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

TEST_F(TranslationSelectTest, RowsFollowTheTableOrderWithFixedNamesAndTheMarkMoves)
{
    tapIcon();
    QWidget* popup = host_->content(TranslationSelect::popupTag);
    const auto rows = popup->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^row_")));
    // An assertion rather than an expectation, as the at() calls below need both rows to exist.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0)->accessibleName(), QStringLiteral("English"));
    EXPECT_EQ(rows.at(1)->accessibleName(), QStringLiteral("简体中文"));
    EXPECT_EQ(markOf(QStringLiteral("en")), selected);
    EXPECT_EQ(markOf(QStringLiteral("zh_CN")), unselected);
    choose(QStringLiteral("zh_CN"));
    // Choosing a row closed the popup, so this tap opens it again and the marks are read from the
    // reopened content.
    tapIcon();
    EXPECT_EQ(markOf(QStringLiteral("en")), unselected);
    EXPECT_EQ(markOf(QStringLiteral("zh_CN")), selected);
}

TEST_F(TranslationSelectTest, ASecondTapClosesThePopupAndTurnsTheArrowBack)
{
    tapIcon();
    EXPECT_TRUE(select_->isOpen());
    // Attached below the icon, centred under it.
    const QRect popup = host_->content(TranslationSelect::popupTag)->geometry();
    // Mapped into window coordinates to compare with the popup's geometry. QRect::center() works
    // in whole pixels: a popup at x 50 with width 100 has right() 149 and centre 99, not 100,
    // hence the tolerance of 1 below.
    const QPoint iconBottom = select_->mapTo(window_.get(), QPoint(select_->width() / 2, select_->height()));
    EXPECT_GE(popup.top(), iconBottom.y());
    EXPECT_LE(qAbs(popup.center().x() - iconBottom.x()), 1);
    tapIcon();
    EXPECT_FALSE(select_->isOpen());
    EXPECT_FALSE(host_->isOpen(TranslationSelect::popupTag));
}

TEST_F(TranslationSelectTest, ATapOutsideClosesThePopupAndClearsTheFlag)
{
    tapIcon();
    // This close starts at the host's backdrop and not at the icon, so the picker has to learn of
    // it to reset its own open flag.
    host_->topLayer()->clickBackdrop();
    EXPECT_FALSE(select_->isOpen());
    EXPECT_EQ(TranslationSelect::languageName(QStringLiteral("fr")), QString());
}

namespace {

// Takes the addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // Has to be a slot, because QDesktopServices calls the handler by its method name through the
    // meta-object system.
    void open(const QUrl& url) { opened.append(url); }
};

struct ServiceCase {
    const char* name;
    KitLanguage locale;
    const char* page;
    const char* locale_query;
};

class CustomerService : public KitFixture, public ::testing::WithParamInterface<ServiceCase> { };

} // namespace

TEST_P(CustomerService, OpensThePageOfTheInterfaceLanguage)
{
    // Both pages are stored with different paths, so opening the wrong language's page shows up in
    // the path check.
    SpUtil::putString(CustomerServiceWidget::englishPageKey, QStringLiteral("http://127.0.0.1:9/en/chat"));
    SpUtil::putString(CustomerServiceWidget::chinesePageKey, QStringLiteral("http://127.0.0.1:9/zh/chat"));
    setKitLanguage(GetParam().locale);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    CustomerServiceWidget widget(std::nullopt, window_.get());
    widget.show();
    QTest::mouseClick(&widget, Qt::LeftButton);
    // Unregistered before the first assertion: a failed ASSERT returns at once, and the global
    // handler would then keep pointing at a destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_EQ(catcher.opened.size(), 1);
    const QUrl url = catcher.opened.front();
    EXPECT_EQ(url.path(), QString::fromUtf8(GetParam().page));
    // The query carries a full locale such as en-US, unlike the short tag "en" that the language
    // picker stores.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("locale")), QString::fromUtf8(GetParam().locale_query));
    EXPECT_FALSE(QUrlQuery(url).queryItemValue(QStringLiteral("from")).isEmpty());
    EXPECT_EQ(widget.toolTip(), nas_file_manager::t().common().contactTechnicalSupport());
}

INSTANTIATE_TEST_SUITE_P(Languages, CustomerService,
    ::testing::Values(ServiceCase {"english", KitLanguage::en, "/en/chat", "en-US"},
        ServiceCase {"chinese", KitLanguage::zhCn, "/zh/chat", "zh-CN"}),
    [](const ::testing::TestParamInfo<ServiceCase>& param) { return std::string(param.param.name); });

#include "translation_select_test.moc"
