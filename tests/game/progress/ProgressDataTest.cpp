// The stored form of the progress record: member names and order, partial and unknown members,
// and refusal of texts that cannot be a record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/progress/ProgressData.h"

namespace {
// The adjacent literals join into one line without spaces. The member order is part of the stored
// form and is not byte order: nlohmann's default object sorts its keys and would put
// isAccessoriesStep before is_marbleAvailable.
const char* kFreshRecord =
    R"({"currency":10,"currentLayeredNailLevel":0,"currentLevel":1,"currentMiniLevel":0,"currentVipLevel":0,)"
    R"("filerLevel":1,"floorLevel":1,"interiorLevel":1,"is_marbleAvailable":false,"isAccessoriesStep":false,)"
    R"("isHapticsOn":false,"isLayeredNailsLevel":false,"isLayeredNailsProgres":false,"isLayeredNailsSpawned":false,)"
    R"("isSFXOn":true,"isSoundOn":true,"isStencilStep":false,"isVipLevel":false,"isVipProgres":false,)"
    R"("isVipSpawned":false,"last_levelof_character_spawn":0,"level_multiplier":0,"machineLevel":1,)"
    R"("marble_paint_progress":1,"selected_level_in_poslishing":0,"selectedFiler":1,"selectedMachine":1,)"
    R"("selectedSticker":1,"stickerLevel":1,"unlocked_filers":[],"unlocked_machines":[],"unlocked_stickers":[],)"
    R"("wallLevel":1})";
}  // namespace

// Compares the whole text, so adding, renaming or moving a member, or changing a default, fails
// here.
TEST(ProgressData, FreshRecordIsStoredCompactWithEveryMemberInOrder) {
    EXPECT_EQ(ProgressData{}.ToJson(), kFreshRecord);
}

TEST(ProgressData, ChangedRecordRoundTripsExactly) {
    ProgressData d;
    d.currency = -5;
    d.currentLevel = 105;
    d.level_multiplier = 3;
    d.isSoundOn = false;
    d.isVipProgres = true;
    d.selectedSticker = 12;  // outside the enumeration: stored as given
    // The repeated 4 must survive: lists are stored as they are, without sorting or removing
    // duplicates, and the negative currency is not raised to zero.
    d.unlocked_filers = {1, 4, 4};
    d.unlocked_stickers = {2};
    d.wallLevel = 6;
    std::string text = d.ToJson();
    auto back = ProgressData::FromJson(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, d);
    // Writing the loaded record again gives the same bytes, so a load and save without changes
    // leaves the text as it was.
    EXPECT_EQ(back->ToJson(), text);
    EXPECT_NE(text.find(R"("unlocked_filers":[1,4,4])"), std::string::npos);
}

TEST(ProgressData, EmptyObjectIsAFreshRecord) {
    auto d = ProgressData::FromJson("{}");
    ASSERT_TRUE(d.has_value());
    // This is the limiting case of missing members: each one takes its default, and the text is
    // still accepted.
    EXPECT_EQ(*d, ProgressData{});
}

TEST(ProgressData, MissingMembersKeepFreshValuesAndOrderAndUnknownMembersDoNotMatter) {
    auto d = ProgressData::FromJson(
        R"({"wallLevel":3,"somethingNew":{"a":[1,2]},"currency":250,"isHapticsOn":true,"unlocked_machines":[2,3]})");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->wallLevel, 3);
    EXPECT_EQ(d->currency, 250);
    EXPECT_TRUE(d->isHapticsOn);
    EXPECT_EQ(d->unlocked_machines, (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(d->isSoundOn);  // absent: fresh value
    EXPECT_TRUE(d->isSFXOn);
    EXPECT_EQ(d->currentLevel, 1);
    EXPECT_EQ(d->marble_paint_progress, 1);
    // Unknown members are read past but not kept, so they disappear at the next save.
    EXPECT_EQ(d->ToJson().find("somethingNew"), std::string::npos);
}

TEST(ProgressData, TextsThatAreNoRecordAreRefusedWithAReason) {
    struct Case { const char* text; const char* reason; };
    // Two kinds of refusal: text that does not parse, and text that parses but whose root is not
    // an object, such as 42.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"currency\":", "not valid JSON"},
        {"progress", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {"42", "not a JSON object"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(ProgressData::FromJson(c.text, &problem).has_value()) << c.text;
        // Only a part of the message is matched, so the wording around the reason may change.
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.text << " -> " << problem;
    }
}

TEST(ProgressData, AMemberOfTheWrongTypeGetsItsFreshValueAndIsNamed) {
    struct Case { const char* text; const char* reason; };
    // The numbers just outside int32 must be caught before narrowing: 4294967296 is 2^32 and would
    // become 0. A fraction is not rounded, 1 is not read as true, and one bad element rejects its
    // whole list, so [1,"2"] gives an empty list and not {1}.
    const Case cases[] = {
        {R"({"currency":"10"})", "currency"},
        {R"({"currency":10.5})", "currency"},
        {R"({"currency":null})", "currency"},
        {R"({"currentLevel":4294967296})", "currentLevel"},
        {R"({"currentLevel":-2147483649})", "currentLevel"},
        {R"({"isSoundOn":1})", "isSoundOn"},
        {R"({"isSoundOn":"true"})", "isSoundOn"},
        {R"({"unlocked_filers":3})", "unlocked_filers"},
        {R"({"unlocked_stickers":[1,"2"]})", "unlocked_stickers"},
        {R"({"unlocked_machines":[1,2.5]})", "unlocked_machines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        std::vector<std::string> replaced;
        std::string text = std::string(c.text);
        // Position 1 is just behind the opening brace, and the trailing comma joins the new member
        // to the one already there.
        text.insert(1, R"("wallLevel":4,)");  // a good member beside the bad one
        auto d = ProgressData::FromJson(text, &problem, &replaced);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->wallLevel, 4);
        ProgressData expected;
        expected.wallLevel = 4;
        EXPECT_EQ(*d, expected);
        // Exactly one name is reported, so the good member beside it is not counted as replaced.
        EXPECT_EQ(replaced, std::vector<std::string>{c.reason});
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}

TEST(ProgressData, BytesThatAreNotUtf8CostOnlyTheTextTheySitIn) {
    std::vector<std::string> replaced;
    // The byte c3 opens a two-byte UTF-8 character, but 28 cannot continue one. nlohmann's parser
    // refuses such text by default, which would cost the whole record. The damage sits in an
    // unknown name, so no member is reported as replaced. The problem argument may be null.
    auto d = ProgressData::FromJson("{\"\xc3\x28junk\":1,\"currentLevel\":33}", nullptr, &replaced);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->currentLevel, 33);
    EXPECT_TRUE(replaced.empty());
}

TEST(ProgressData, Int32LimitsAreAccepted) {
    auto d = ProgressData::FromJson(R"({"currency":2147483647,"currentLevel":-2147483648})");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->currency, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    EXPECT_EQ(d->currentLevel, -2147483647 - 1);
}
