// The standard font object: its members, the Bold/Weight pair, change notices and copying.
#include "platform/com/FontObject.h"

#include <gtest/gtest.h>

namespace {

TEST(Font, ReachesItsValuesThroughDispatch) {
    TAutoPtr<TFontObject> font = MakeAuto<TFontObject>();
    int changes = 0;
    font->OnChanged = [&changes] { ++changes; };
    EXPECT_EQ(font->Get("Name"), TVariant("MS UI Gothic"));
    EXPECT_EQ(font->Get("Size").AsText(), "9");
    EXPECT_EQ(font->GetIDOfName("Bold"), DISPID_FONT_BOLD);

    font->Put("Size", "10.5");
    font->Put("Bold", true);
    // Size is held in ten-thousandths: 10.5 becomes 105000. The text "10.5" was converted on the
    // way in.
    EXPECT_EQ(font->Desc().Size.Value, 105000);
    // Bold and Weight are two views of one value: Bold = true sets 700, and a weight of 400 makes
    // Bold read false again.
    EXPECT_EQ(font->Get("Weight"), TVariant(std::int16_t{700}));
    font->Put("Weight", 400);
    EXPECT_EQ(font->Get("Bold"), TVariant(false));
    // -1 is the automation form of true, so the next line sets the same value again.
    font->Put("Italic", -1);
    font->Put("Italic", true); // no change, no notice
    EXPECT_TRUE(font->Desc().Italic);
    // One notice each for Size, Bold, Weight and the first Italic.
    EXPECT_EQ(changes, 4);

    // Invoke reports the refusal as a code instead of throwing. A refused value must not send a
    // notice either, so the count stays at 4.
    for (auto [name, value] : {std::pair{"Size", TVariant(0)}, std::pair{"Size", TVariant(40000)},
                               std::pair{"Weight", TVariant(1200)}, std::pair{"Name", TVariant("")}}) {
        std::vector<TVariant> args{value};
        EXPECT_EQ(font->Invoke(name, DISPATCH_PROPERTYPUT, args).Code, DISP_E_EXCEPTION) << name;
    }
    EXPECT_EQ(changes, 4);
}

TEST(Font, CopiesAnotherFontObject) {
    TAutoPtr<TFontObject> source = MakeAuto<TFontObject>(TFontDesc{.Name = "IPAGothic", .Weight = 700});
    source->Put("Underline", true);
    TAutoPtr<TFontObject> target = MakeAuto<TFontObject>();
    int changes = 0;
    target->OnChanged = [&changes] { ++changes; };
    // Name, Weight and Underline all differ, yet the copy sends a single notice.
    target->AssignFrom(source);
    EXPECT_EQ(target->Desc(), source->Desc());
    EXPECT_EQ(changes, 1);
    // Neither a null source nor the font itself changes anything, so no notice follows.
    target->AssignFrom(nullptr);
    target->AssignFrom(target);
    EXPECT_EQ(changes, 1);

    // An automation object without any font members, used to show that a source of the wrong kind
    // throws and leaves the target as it was.
    class TNotAFont : public TAutoObject {
    public:
        const TMemberTable &Members() const override {
            static const TMemberTable table("INothing");
            return table;
        }
    };
    EXPECT_THROW(target->AssignFrom(MakeAuto<TNotAFont>()), EAutomationError);
    EXPECT_EQ(target->Desc(), source->Desc());
}

} // namespace
