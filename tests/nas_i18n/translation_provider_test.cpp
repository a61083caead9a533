// Providers: the context accessor, and one LanguageChange per widget when a table changes.
#include "locale_fixture.h"
#include "sample_core/i18n/strings.g.h"
#include "sample_main/i18n/strings.g.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {

// A label that retranslates itself from both packages' context accessors.
class CountingLabel final : public QLabel {
public:
    explicit CountingLabel(QWidget* parent = nullptr)
        : QLabel(parent)
    {
        // Sets the first text without counting it, so languageChanges starts at 0. A label made
        // without a parent has no provider above it yet and reads the global tables.
        retranslate();
    }
    int languageChanges = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        // Widgets get changeEvent() for fonts, styles and more; only a language change is counted
        // and answered with new texts.
        if (event->type() == QEvent::LanguageChange) {
            ++languageChanges;
            retranslate();
        }
        // QLabel still has to see every change event, the handled one included.
        QLabel::changeEvent(event);
    }

private:
    void retranslate()
    {
        // One text from each package, so the label shows at once if either table was left behind.
        setText(sample_core::t(this).common().ok() + u'|' + sample_main::t(this).mine().downloading());
    }
};

// The two providers nested as the language root nests them, with labels at two depths.
struct ProviderTree {
    // Builds from the inside out: the labels and their layouts first, then the main provider
    // around the content, then the core provider around that. The layouts become parents of the
    // widgets added to them, so no label needs an owner here. deep sits one widget lower than
    // shallow.
    ProviderTree()
    {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        shallow = new CountingLabel;
        layout->addWidget(shallow);
        auto* box = new QWidget;
        auto* boxLayout = new QVBoxLayout(box);
        deep = new CountingLabel;
        boxLayout->addWidget(deep);
        layout->addWidget(box);
        mainProvider = new sample_main::TranslationProvider(content);
        root = std::make_unique<sample_core::TranslationProvider>(mainProvider);
    }
    // The owning end of the tree; the raw pointers below only observe widgets in it.
    std::unique_ptr<sample_core::TranslationProvider> root;
    sample_main::TranslationProvider* mainProvider = nullptr;
    CountingLabel* shallow = nullptr;
    CountingLabel* deep = nullptr;
};

class TranslationProviders : public LocaleFixture {
protected:
    // Handles the events waiting in Qt's queue, so that a posted LanguageChange is counted before
    // the checks.
    static void deliver() { QCoreApplication::sendPostedEvents(); }
};

// One switch gives both providers a new table, and both stand above each label. The count must
// still be 1, not one per provider, at either depth.
TEST_F(TranslationProviders, SwitchRetranslatesEveryWidgetOnce)
{
    ProviderTree tree;
    EXPECT_EQ(tree.deep->text(), QStringLiteral("OK|Downloading"));
    run(sample_core::LocaleSettings::setLocale(sample_core::AppLocale::zhCn));
    deliver();
    EXPECT_EQ(tree.shallow->languageChanges, 1);
    EXPECT_EQ(tree.deep->languageChanges, 1);
    EXPECT_EQ(tree.deep->text(), QStringLiteral("确定|下载中"));
    EXPECT_EQ(sample_main::TranslationProvider::of(tree.deep).locale, sample_main::AppLocale::zhCn);
    EXPECT_EQ(sample_main::TranslationProvider::of(tree.deep).qlocale.language(), QLocale::Chinese);
}

// Separates the event from the repaint. The second core call is no change at all; the call through
// main is one, so events_ reaches 2, but the tables stay the same objects and the label keeps its
// single LanguageChange.
TEST_F(TranslationProviders, SameTablesRebuildNothing)
{
    ProviderTree tree;
    run(sample_core::LocaleSettings::setLocale(sample_core::AppLocale::zhCn));
    deliver();
    // The same locale through the same package, then the same language through the other one.
    run(sample_core::LocaleSettings::setLocale(sample_core::AppLocale::zhCn));
    run(sample_main::LocaleSettings::setLocaleRaw(QStringLiteral("zh_CN")));
    deliver();
    EXPECT_EQ(tree.deep->languageChanges, 1);
    EXPECT_EQ(events_, 2);
}

TEST_F(TranslationProviders, ContextAccessorReadsTheNearestProvider)
{
    ProviderTree tree;
    EXPECT_EQ(&sample_core::t(tree.deep), sample_core::LocaleSettings::cachedTable(sample_core::AppLocale::en));
    EXPECT_EQ(sample_main::TranslationProvider::find(tree.deep), tree.mainProvider);
    EXPECT_EQ(sample_core::TranslationProvider::find(tree.deep), tree.root.get());
    // The search goes upward from the widget. The core provider is the outermost, so no main
    // provider is found from there, although one lies inside it.
    EXPECT_EQ(sample_main::TranslationProvider::find(tree.root.get()), nullptr);
}

// A widget outside any provider still gets a table: the accessor falls back to the global one, the
// same object and in the current locale.
TEST_F(TranslationProviders, WithoutProviderTheGlobalTableServes)
{
    run(sample_core::LocaleSettings::setLocale(sample_core::AppLocale::zhCn));
    const QLabel orphan;
    EXPECT_EQ(sample_core::TranslationProvider::find(&orphan), nullptr);
    EXPECT_EQ(&sample_core::t(&orphan), &sample_core::t());
}

// A provider made after the switch missed its signal, so it has to take the current table when it
// is constructed.
TEST_F(TranslationProviders, LaterProviderStartsWithTheCurrentTable)
{
    run(sample_core::LocaleSettings::setLocale(sample_core::AppLocale::zhCn));
    const sample_core::TranslationProvider provider(nullptr);
    EXPECT_EQ(provider.data().locale, sample_core::AppLocale::zhCn);
}

TEST_F(TranslationProviders, ClosedProviderIsLeftOut)
{
    auto tree = std::make_unique<ProviderTree>();
    // Takes the whole tree down before the switch, which must then reach no destroyed provider.
    // The event itself is still published.
    tree.reset();
    run(sample_main::LocaleSettings::setLocale(sample_main::AppLocale::zhCn));
    deliver();
    EXPECT_EQ(events_, 1);
}

} // namespace
