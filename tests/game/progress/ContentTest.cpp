// Content tables, enumeration names and the Item / Tool values.
#include <gtest/gtest.h>

#include <set>

#include "game/progress/Config.h"
#include "game/progress/Enums.h"
#include "game/progress/Item.h"
#include "game/progress/Tool.h"

// ToString gives the enumerator exactly as spelled, underscores included, so renaming a member
// also changes the resource name it stands for. The spaced form for display comes from Item.
TEST(ContentNames, MemberNamesAreResourceNames) {
    EXPECT_EQ(ToString(Powder::Pastel_Blue), "Pastel_Blue");
    EXPECT_EQ(ToString(Powder::Beach_Vibe), "Beach_Vibe");
    EXPECT_EQ(ToString(NailShape::Stiletto_Square), "Stiletto_Square");
    EXPECT_EQ(ToString(StencilColor::None), "None");
    EXPECT_EQ(ToString(StencilColor::Red_White), "Red_White");
    EXPECT_EQ(ToString(VipStencilColor::YellowRed), "YellowRed");
    EXPECT_EQ(ToString(Accessory::Request10), "Request10");
    EXPECT_EQ(ToString(Accessory::None), "None");
    EXPECT_EQ(ToString(Sticker::StickerI), "StickerI");
    EXPECT_EQ(ToString(Filing::FilingH), "FilingH");
    EXPECT_EQ(ToString(Machine::MachineG), "MachineG");
    EXPECT_EQ(ToString(Interior::InteriorF), "InteriorF");
    EXPECT_EQ(ToString(Wall::WallC), "WallC");
    EXPECT_EQ(ToString(Floor::FloorA), "FloorA");
    EXPECT_EQ(ToString(ItemStatus::Unclaimed), "Unclaimed");
}

// Pins the last value of some enumerations together with their counts: Beach_Vibe is 12 of 13 and
// Red_White is 19 of 20. A member added in the middle shifts the later numbers and fails here. For
// Accessory, None is the last value rather than zero.
TEST(ContentNames, ValuesMatchTheGameNumbering) {
    EXPECT_EQ(static_cast<int>(Accessory::None), 10);
    EXPECT_EQ(static_cast<int>(StencilColor::Red_White), 19);
    EXPECT_EQ(static_cast<int>(Powder::Beach_Vibe), 12);
    EXPECT_EQ(EnumCount<NailShape>(), 7);
    EXPECT_EQ(EnumCount<Powder>(), 13);
    EXPECT_EQ(EnumCount<StencilColor>(), 20);
    EXPECT_EQ(EnumCount<VipStencilColor>(), 8);
    EXPECT_EQ(EnumCount<Accessory>(), 11);
    EXPECT_EQ(EnumCount<Sticker>(), 9);
    EXPECT_EQ(EnumCount<Filing>(), 8);
    EXPECT_EQ(EnumCount<Machine>(), 7);
    EXPECT_EQ(EnumCount<Interior>(), 6);
}

TEST(ContentNames, ValueOutsideTheEnumerationHasNoNameButIsDescribed) {
    // 13 is the first number past the last powder and -1 lies below the first filing, so both ends
    // of the range are covered.
    EXPECT_EQ(ToString(static_cast<Powder>(13)), "");
    EXPECT_EQ(ToString(static_cast<Filing>(-1)), "");
    // DescribeEnum falls back to the number where ToString gives an empty text, so a message can
    // still show the bad value.
    EXPECT_EQ(DescribeEnum(static_cast<Powder>(40)), "40");
    EXPECT_EQ(EnumFromName<NailShape>("Mountain_Peak"), NailShape::Mountain_Peak);
    // The lookup wants the exact member name: a space in place of the underscore or a small first
    // letter finds nothing.
    EXPECT_FALSE(EnumFromName<NailShape>("Mountain Peak").has_value());
    EXPECT_FALSE(EnumFromName<Powder>("pink").has_value());
}

TEST(Item, HoldsOneKindAndNamesItWithSpaces) {
    Item peach(Powder::Peach);
    EXPECT_TRUE(peach.IsValid());
    EXPECT_TRUE(peach.IsPowder());
    EXPECT_FALSE(peach.IsNailShape());
    EXPECT_EQ(peach.Powder(), Powder::Peach);
    EXPECT_EQ(peach.PowderName(), "Peach");
    // Asking for the name of the kind an Item does not hold gives an empty text.
    EXPECT_EQ(peach.NailName(), "");

    Item shape(NailShape::Stiletto_Square);
    EXPECT_TRUE(shape.IsNailShape());
    EXPECT_FALSE(shape.IsPowder());
    EXPECT_EQ(shape.NailShape(), NailShape::Stiletto_Square);
    // NailName and PowderName turn underscores into spaces, while Name keeps the member name.
    EXPECT_EQ(shape.NailName(), "Stiletto Square");
    EXPECT_EQ(shape.Name(), "Stiletto_Square");
    EXPECT_EQ(Item(Powder::Pastel_Blue).PowderName(), "Pastel Blue");

    // Same underlying number, different kinds: not equal.
    EXPECT_NE(Item(NailShape::Stiletto), Item(Powder::Pink));
    EXPECT_EQ(Item(Powder::Pink), Item(Powder::Pink));
}

// An empty Item belongs to neither kind, and two empty ones are equal, so a default value can be
// compared against.
TEST(Item, DefaultIsNothing) {
    Item none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.IsNailShape());
    EXPECT_FALSE(none.IsPowder());
    EXPECT_EQ(none.Name(), "");
    EXPECT_EQ(none, Item{});
}

TEST(Tool, HoldsOneFamilyWithItsId) {
    Tool none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.Family().has_value());
    // 0 means no tool, because real ids start at one.
    EXPECT_EQ(none.Id(), 0);

    Tool filer(Filing::FilingD);
    EXPECT_TRUE(filer.IsValid());
    EXPECT_TRUE(filer.IsFiller());
    EXPECT_FALSE(filer.IsSticker());
    EXPECT_FALSE(filer.IsMachine());
    EXPECT_EQ(filer.Filer(), Filing::FilingD);
    // Ids count from one within a family: FilingD is the fourth filer, so its id is 4.
    EXPECT_EQ(filer.Id(), 4);
    EXPECT_EQ(filer.Name(), "FilingD");
    EXPECT_EQ(filer.Family(), ToolFamily::Filer);

    Tool machine(Machine::MachineG);
    EXPECT_TRUE(machine.IsMachine());
    EXPECT_EQ(machine.Machine(), Machine::MachineG);
    EXPECT_EQ(machine.Id(), 7);
    // Both are the first of their family and share id 1, so the family has to be part of the
    // comparison.
    EXPECT_NE(Tool(Filing::FilingA), Tool(Sticker::StickerA));
}

TEST(Tool, IdsMapBackToToolsAndFlagKeys) {
    // ToolFromId undoes Tool::Id: sticker 9 is StickerI, the last of nine.
    EXPECT_EQ(ToolFromId(ToolFamily::Sticker, 9), Tool(Sticker::StickerI));
    EXPECT_EQ(ToolFromId(ToolFamily::Machine, 1), Tool(Machine::MachineA));
    EXPECT_FALSE(ToolFromId(ToolFamily::Filer, 0).IsValid());
    // There are eight filers, so 9 is the first id past the end. It gives an empty Tool, as 0
    // does, and the caller has to test IsValid.
    EXPECT_FALSE(ToolFromId(ToolFamily::Filer, 9).IsValid());
    EXPECT_EQ(UnlockFlagKey(ToolFamily::Filer, 1), "unlocked_filers1");
    // The key is only the family's prefix followed by the id. The id is not checked against the
    // family: 12 is accepted although there are nine stickers.
    EXPECT_EQ(UnlockFlagKey(ToolFamily::Sticker, 12), "unlocked_stickers12");
    EXPECT_EQ(UnlockFlagKey(ToolFamily::Machine, 7), "unlocked_machines7");
}

TEST(Config, ConstantsAndPriceTables) {
    EXPECT_EQ(Config::LEVEL_OF_FIRST_SANDING_APPEARANCE, 3);
    // The customer request table must have one row for each of these levels; its size of 105 is
    // checked separately below.
    EXPECT_EQ(Config::TOTAL_LEVELS, 105);
    // The tables are compared whole, so changing any single price or milestone means changing it
    // here too.
    EXPECT_EQ(Config::LEVELS_PER_MILESTONE, (std::array<int, 4>{3, 3, 4, 5}));
    EXPECT_EQ(Config::INTERIOR_PRICES, (std::array<int, 4>{110, 350, 590, 1400}));
    EXPECT_EQ(Config::WALL_PRICES, (std::array<int, 4>{90, 370, 530, 1060}));
    EXPECT_EQ(Config::FLOOR_PRICES, (std::array<int, 4>{70, 350, 500, 850}));
}

TEST(Config, ItemUnlockTableRisesAndNamesEveryItemOnce) {
    const auto& rows = Config::ITEM_UNLOCK_LEVELS;
    EXPECT_EQ(rows.front(), (std::pair<Item, int>{Item(NailShape::Oval), 1}));
    // Sample rows are pinned by index, so putting a new row in front of them moves them and fails
    // here even if the levels still rise.
    EXPECT_EQ(rows[6], (std::pair<Item, int>{Item(Powder::Pastel_Blue), 11}));
    EXPECT_EQ(rows[14], (std::pair<Item, int>{Item(NailShape::Stiletto_Square), 51}));
    EXPECT_EQ(rows.back(), (std::pair<Item, int>{Item(Powder::Beach_Vibe), 91}));
    int shapes = 0, powders = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            // Equal levels are allowed, so two items may unlock together; only a falling level is
            // an error.
            EXPECT_GE(rows[i].second, rows[i - 1].second) << "row " << i;
        }
        // The bool counts as 0 or 1, so each row adds to the total of its own kind.
        shapes += rows[i].first.IsNailShape();
        powders += rows[i].first.IsPowder();
    }
    // The totals are held against the enumeration sizes, 7 shapes and 13 powders, so a new member
    // without a row in the table fails here.
    EXPECT_EQ(shapes, EnumCount<NailShape>());
    EXPECT_EQ(powders, EnumCount<Powder>());
}

// The families are mixed in one table ordered by level, so the position is counted only over rows
// of the family under test. The nth row of a family must hold the tool with id n: FilingD stands
// at index 10 but is the fourth filer, with id 4.
TEST(Config, ToolRowsOfEachFamilyStandInToolIdOrder) {
    struct Family { ToolFamily family; int count; };
    for (Family f : {Family{ToolFamily::Filer, 8}, Family{ToolFamily::Sticker, 9}, Family{ToolFamily::Machine, 7}}) {
        int position = 0;
        for (const auto& [tool, level] : Config::TOOL_UNLOCK_LEVELS) {
            if (tool.Family() != f.family) continue;
            ++position;
            EXPECT_EQ(tool.Id(), position) << ToString(f.family) << " " << tool.Name();
        }
        // Catches a family with missing or extra rows, which the order check inside the loop would
        // let through.
        EXPECT_EQ(position, f.count) << ToString(f.family);
    }
    EXPECT_EQ(Config::TOOL_UNLOCK_LEVELS[10], (std::pair<Tool, int>{Tool(Filing::FilingD), 10}));
    EXPECT_EQ(Config::TOOL_UNLOCK_LEVELS[9], (std::pair<Tool, int>{Tool(Sticker::StickerD), 6}));
    EXPECT_EQ(Config::TOOL_UNLOCK_LEVELS[20], (std::pair<Tool, int>{Tool(Machine::MachineG), 50}));
    EXPECT_EQ(Config::TOOL_UNLOCK_LEVELS.back(), (std::pair<Tool, int>{Tool(Sticker::StickerI), 62}));
}

TEST(Config, CustomerRequestsFirstLastAndSampleRows) {
    const auto& t = Config::CUSTOMER_REQUESTS_ColorMixTest_GroupC;
    // Rows are indexed by level minus one, so t[0] is level 1 and t[104] is level 105. ASSERT
    // stops the test here on a shorter table, before the fixed indices below read past its end.
    ASSERT_EQ(t.size(), 105u);
    // The four flags at the end are positional: this row sets the first, level 37 the third and
    // level 105 the fourth.
    EXPECT_EQ(t[0], (CustomerRequestColorMixTest{NailShape::Oval, Powder::Peach, StencilColor::White,
                                                 Accessory::Request1, true, false, false, false}));
    EXPECT_EQ(t[104], (CustomerRequestColorMixTest{NailShape::Mountain_Peak, Powder::Pastel_Blue,
                                                   StencilColor::Red_White, Accessory::Request1, false, false,
                                                   false, true}));
    // Level 37: an accessory request.
    EXPECT_EQ(t[36], (CustomerRequestColorMixTest{NailShape::Lipstick, Powder::Pink_Ombre, StencilColor::Black_Purple,
                                                  Accessory::Request10, false, false, true, false}));
    // Level 82: a three-colour stencil.
    EXPECT_EQ(t[81].stencilColor, StencilColor::Yellow_Orange_Red);
    EXPECT_EQ(t[103].stencilColor, StencilColor::LightGreen);
}

TEST(Config, EveryCustomerRequestAsksForExactlyOneThing) {
    int nail = 0, accessory = 0, mix = 0;
    for (size_t i = 0; i < Config::CUSTOMER_REQUESTS_ColorMixTest_GroupC.size(); ++i) {
        const auto& r = Config::CUSTOMER_REQUESTS_ColorMixTest_GroupC[i];
        // The three flags are added as 0 or 1, so a sum of 1 means exactly one is set. The powder
        // flag is left out of the sum because no row may set it.
        EXPECT_EQ(r.isNailInRequest + r.isAccessoryInRequest + r.isMixingColorRequest, 1) << "level " << i + 1;
        EXPECT_FALSE(r.isPowderInRequest) << "level " << i + 1;
        // Each enumeration field must hold a named member, so that no row depends on a fallback
        // colour or an empty name.
        EXPECT_TRUE(IsDefined(r.nailShape) && IsDefined(r.powder) && IsDefined(r.stencilColor) &&
                    IsDefined(r.accessory));
        nail += r.isNailInRequest;
        accessory += r.isAccessoryInRequest;
        mix += r.isMixingColorRequest;
    }
    // The three totals add up to all 105 rows: 44 + 14 + 47.
    EXPECT_EQ(nail, 44);
    EXPECT_EQ(accessory, 14);
    EXPECT_EQ(mix, 47);
}

TEST(Config, StencilColoursWithFallBack) {
    using P = std::pair<std::string_view, std::string_view>;
    // Each entry is a top and a bottom colour. A plain stencil repeats one colour, and a graded
    // one gives two different ones.
    EXPECT_EQ(Config::ReturnStencilHexColor(StencilColor::None), (P{"#F5E9E9", "#F5E9E9"}));
    // 20 is one past Red_White, the last stencil colour, and gets the same pair as None.
    EXPECT_EQ(Config::ReturnStencilHexColor(static_cast<StencilColor>(20)), (P{"#F5E9E9", "#F5E9E9"}));
    EXPECT_EQ(Config::ReturnStencilHexColor(StencilColor::White), (P{"#E0E0E0", "#E0E0E0"}));
    EXPECT_EQ(Config::ReturnStencilHexColor(StencilColor::Black), (P{"#2b2036", "#2b2036"}));
    EXPECT_EQ(Config::ReturnStencilHexColor(StencilColor::Yellow_Orange_Red), (P{"#FFED19", "#FD0000"}));
    EXPECT_EQ(Config::ReturnStencilHexColor(StencilColor::Red_White), (P{"#DE040E", "#FDFBFB"}));
}

TEST(Config, PowderColoursWithFallBack) {
    using P = std::pair<std::string_view, std::string_view>;
    EXPECT_EQ(Config::ReturnPowderHexColors(Powder::Peach), (P{"#fd987b", "#fd987b"}));
    EXPECT_EQ(Config::ReturnPowderHexColors(Powder::Pink_Ombre), (P{"#cb7aed", "#baf1fa"}));
    EXPECT_EQ(Config::ReturnPowderHexColors(Powder::Beach_Vibe), (P{"#4084e8", "#d1ccee"}));
    // Unknown powders fall back to plain white, unlike unknown stencils, which get the None
    // colour.
    EXPECT_EQ(Config::ReturnPowderHexColors(static_cast<Powder>(-3)), (P{"#ffffff", "#ffffff"}));
}

TEST(Config, EveryTableColourParses) {
    // Goes through each number below the count, so a newly added colour is covered without
    // touching this test.
    for (int v = 0; v < EnumCount<StencilColor>(); ++v) {
        auto [top, bottom] = Config::ReturnStencilHexColor(static_cast<StencilColor>(v));
        // The tables mix capital and small hex digits, as in #FFED19 and #2b2036, so this also
        // relies on the parser taking both.
        EXPECT_TRUE(ParseHtmlColor(top) && ParseHtmlColor(bottom)) << v;
    }
    for (int v = 0; v < EnumCount<Powder>(); ++v) {
        auto [top, bottom] = Config::ReturnPowderHexColors(static_cast<Powder>(v));
        EXPECT_TRUE(ParseHtmlColor(top) && ParseHtmlColor(bottom)) << v;
    }
}

TEST(Config, NailTilingOffsetWithFallBack) {
    EXPECT_EQ(Config::ReturnNailTilingOffset(NailShape::Oval), (std::array<float, 4>{1.3f, 1.04f, -0.11f, -0.12f}));
    EXPECT_EQ(Config::ReturnNailTilingOffset(NailShape::Stiletto_Square),
              (std::array<float, 4>{1.54f, 0.76f, -0.25f, 0.12f}));
    // 7 is one past the last shape and -1 one before the first; both give four zeros.
    EXPECT_EQ(Config::ReturnNailTilingOffset(static_cast<NailShape>(7)), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Config::ReturnNailTilingOffset(static_cast<NailShape>(-1)), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(HtmlColor, ParsesBothCasesAndRefusesOtherText) {
    auto c = ParseHtmlColor("#FF8000");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->r, 1.0f);
    // Each pair of hex digits is divided by 255: 80 is 128, which gives about 0.502. Six digits
    // carry no alpha, so it is set to 1.
    EXPECT_FLOAT_EQ(c->g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c->b, 0.0f);
    EXPECT_FLOAT_EQ(c->a, 1.0f);
    EXPECT_EQ(ParseHtmlColor("#2b2036"), ParseHtmlColor("#2B2036"));
    // The refused texts are an empty one, a lone hash, a missing hash, five and seven digits, a
    // letter that is not hex, and a colour name.
    for (const char* bad : {"", "#", "FF8000", "#FF800", "#FF80000", "#GG8000", "red"})
        EXPECT_FALSE(ParseHtmlColor(bad).has_value()) << bad;
}
