// The text field's box takes the kit's 14 px font before it is measured or drawn, and a font the
// caller gives the box stays.
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QLineEdit>

#include <memory>

namespace {

// Compares size, families and weight one by one, so a mismatch names the property, and other font
// attributes do not matter.
void expectSameFace(const QFont& shown, const QFont& wanted)
{
    EXPECT_EQ(shown.pixelSize(), wanted.pixelSize());
    EXPECT_EQ(shown.families(), wanted.families());
    EXPECT_EQ(shown.weight(), wanted.weight());
}

struct FieldFontCase {
    const char* name;
    bool password;
};

class FieldFont : public KitFixture, public ::testing::WithParamInterface<FieldFontCase> {
protected:
    // The field has no parent, so the returned pointer owns it. It must go before text_, which it
    // uses as its controller; a local in the test body does.
    std::unique_ptr<MyTextField> make()
    {
        MyTextField::Options options;
        options.controller = &text_;
        options.isPassword = GetParam().password;
        options.hintText = QStringLiteral("hint");
        return std::make_unique<MyTextField>(std::move(options));
    }

    TextController text_;
};

} // namespace

TEST_P(FieldFont, TheShownBoxHasTheKitsFont)
{
    const std::unique_ptr<MyTextField> field = make();
    field->show();
    expectSameFace(field->input()->font(), NasTextStyles::font(14));
}

TEST_P(FieldFont, TheBoxIsMeasuredWithTheKitsFontBeforeItIsShown)
{
    const std::unique_ptr<MyTextField> hidden = make();
    // Asked before any show(), when a font applied on showing would not be in place yet. The
    // second field is shown first, and equal sizes prove that showing changes nothing.
    const QSize measured = hidden->input()->sizeHint();
    expectSameFace(hidden->input()->font(), NasTextStyles::font(14));
    const std::unique_ptr<MyTextField> shown = make();
    shown->show();
    EXPECT_EQ(measured, shown->input()->sizeHint());
}

TEST_P(FieldFont, AFontGivenToTheBoxStays)
{
    const std::unique_ptr<MyTextField> field = make();
    // Differs from the kit's 14 px in both size and weight, so a kit font applied again on show()
    // would be noticed.
    const QFont given = NasTextStyles::font(20, 600);
    field->input()->setFont(given);
    field->show();
    expectSameFace(field->input()->font(), given);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FieldFont,
    ::testing::Values(FieldFontCase {"Plain", false}, FieldFontCase {"Password", true}),
    [](const ::testing::TestParamInfo<FieldFontCase>& row) { return std::string(row.param.name); });
