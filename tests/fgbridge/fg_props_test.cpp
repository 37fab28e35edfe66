/*
 * Checks the text side of the FlightGear bridge: ParsePropertyTree turns FlightGear's JSON
 * property answer into a flat map from paths below the asked-for root to value text.
 * StateFromProperties, KeyCountsFromProperties and NumberOf then read that map, so every test
 * parses first and reads second. The tests also cover the bounds and malformed input the parser
 * must refuse with an error text, and the JSON body MessageRequestBody writes, which the same
 * parser has to read back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fg_props.h"

namespace kestrova::fg {
namespace {

// The form of FlightGear's answer to GET /json/kestrova?d=4, shortened.
constexpr const char* kAnswer = R"({"path":"/kestrova","name":"kestrova","type":"-","index":0,"nChildren":4,"children":[
 {"path":"/kestrova/keys","name":"keys","type":"-","index":0,"nChildren":2,"children":[
  {"path":"/kestrova/keys/waypoint","name":"waypoint","value":2,"type":"int","index":0,"nChildren":0},
  {"path":"/kestrova/keys/end","name":"end","value":1,"type":"int","index":0,"nChildren":0}]},
 {"path":"/kestrova/ready","name":"ready","value":1,"type":"double","index":0,"nChildren":0},
 {"path":"/kestrova/sim","name":"sim","type":"-","index":0,"nChildren":11,"children":[
  {"path":"/kestrova/sim/utc-hour","name":"utc-hour","value":20,"type":"int","index":0,"nChildren":0},
  {"path":"/kestrova/sim/local-offset-s","name":"local-offset-s","value":-28800,"type":"int","index":0,"nChildren":0},
  {"path":"/kestrova/sim/latitude-deg","name":"latitude-deg","value":-37.500000,"type":"double","index":0,"nChildren":0},
  {"path":"/kestrova/sim/visibility-m","name":"visibility-m","value":16093.44,"type":"double","index":0,"nChildren":0},
  {"path":"/kestrova/sim/magnetic-variation-deg","name":"magnetic-variation-deg","value":-12.25,"type":"double","index":0,"nChildren":0},
  {"path":"/kestrova/sim/temperature-degc","name":"temperature-degc","value":-6.5e0,"type":"double","index":0,"nChildren":0},
  {"path":"/kestrova/sim/title","name":"title","value":"Caf\u00e9 \"Racer\", 2 seats","type":"unspecified","index":0,"nChildren":0},
  {"path":"/kestrova/sim/version","name":"version","value":"2020.3.16","type":"string","index":0,"nChildren":0},
  {"path":"/kestrova/sim/tank","name":"tank","type":"-","index":0,"nChildren":2,"children":[
   {"path":"/kestrova/sim/tank/level-gal_us","name":"level-gal_us","value":5.375000,"type":"double","index":0,"nChildren":0},
   {"path":"/kestrova/sim/tank/capacity-gal_us","name":"capacity-gal_us","value":21.500000,"type":"double","index":0,"nChildren":0}]},
  {"path":"/kestrova/sim/tank[1]","name":"tank","type":"-","index":1,"nChildren":2,"children":[
   {"path":"/kestrova/sim/tank[1]/level-gal_us","name":"level-gal_us","value":0,"type":"double","index":0,"nChildren":0},
   {"path":"/kestrova/sim/tank[1]/capacity-gal_us","name":"capacity-gal_us","value":21.5,"type":"double","index":0,"nChildren":0}]},
  {"path":"/kestrova/sim/cloud","name":"cloud","type":"-","index":0,"nChildren":1,"children":[
   {"path":"/kestrova/sim/cloud/coverage","name":"coverage","value":"clear","type":"string","index":0,"nChildren":0}]},
  {"path":"/kestrova/sim/cloud[1]","name":"cloud","type":"-","index":1,"nChildren":1,"children":[
   {"path":"/kestrova/sim/cloud[1]/coverage","name":"coverage","value":"broken","type":"string","index":0,"nChildren":0}]}
 ]}]})";

TEST(FgPropsTest, ReadsTheAddonsTree) {
    std::string error;
    // The error text is filled only on failure, which is why the assert prints it.
    const auto props = ParsePropertyTree(kAnswer, error);
    ASSERT_TRUE(props) << error;
    // Keys drop the root's own "/kestrova" and keep no "[0]" for index 0, while index 1 shows as
    // "tank[1]".
    EXPECT_EQ(props->at("keys/waypoint"), "2");
    EXPECT_EQ(props->at("sim/tank[1]/capacity-gal_us"), "21.5");
    EXPECT_EQ(props->count("sim"), 0u);  // nodes without a value are not listed

    // Fields absent from the map come out as zero rather than failing, as utcMinute shows.
    const FgState s = StateFromProperties(*props);
    EXPECT_EQ(s.utcHour, 20);
    EXPECT_EQ(s.utcMinute, 0);  // missing: 0
    EXPECT_EQ(s.localOffsetSeconds, -28800);
    EXPECT_EQ(s.latitudeDeg, -37.5);
    EXPECT_EQ(s.temperatureDegC, -6.5);
    EXPECT_EQ(s.visibilityM, 16093.44);
    EXPECT_EQ(s.magneticVariationDeg, -12.25);
    EXPECT_EQ(s.title, "Caf\xC3\xA9 \"Racer\", 2 seats");
    EXPECT_EQ(s.version, "2020.3.16");
    // One tank per indexed "sim/tank" node, in index order; the clouds below follow the same
    // order.
    ASSERT_EQ(s.tanks.size(), 2u);
    EXPECT_EQ(s.tanks[0].levelGal, 5.375);
    EXPECT_EQ(s.tanks[0].capacityGal, 21.5);
    EXPECT_EQ(s.tanks[1].levelGal, 0.0);
    EXPECT_EQ(s.cloudCoverages, (std::vector<std::string> {"clear", "broken"}));
    const KeyCounts keys = KeyCountsFromProperties(*props);
    EXPECT_EQ(keys.waypoint, 2);
    EXPECT_EQ(keys.end, 1);
    // "ready" sits directly under the root, so its key has no prefix.
    EXPECT_EQ(NumberOf(*props, "ready"), 1.0);
}

TEST(FgPropsTest, RefusesWhatIsNotAPropertyNode) {
    // In order: empty text, an array root, an unclosed object, children that are not an array, a
    // malformed number, text after the root, an unclosed string and a trailing comma in a list.
    const char* bad[] = {"", "[]", "{\"name\":\"x\"", "{\"name\":\"x\",\"children\":{}}", "{\"value\":12a}",
                         "{\"name\":\"x\"} trailing", "{\"name\":\"unterminated}",
                         "{\"children\":[{\"name\":\"a\",\"value\":1},]}"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ParsePropertyTree(text, error)) << text;
        // Every refusal must also leave a reason in error.
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    // An empty object is a valid node with nothing to list, and StateFromProperties must cope with
    // the empty map.
    const auto empty = ParsePropertyTree("{}", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(StateFromProperties(*empty).tanks.size(), 0u);
    // The other entries are there to show that only the named key is read.
    EXPECT_EQ(NumberOf({{"a", "not a number"}, {"b", "true"}, {"c", "+3.5"}}, "a"), 0.0);
    // The text "true" counts as 1.
    EXPECT_EQ(NumberOf({{"b", "true"}}, "b"), 1.0);
    // A leading plus sign is accepted.
    EXPECT_EQ(NumberOf({{"c", "+3.5"}}, "c"), 3.5);
}

// Answers too deep, too many or with indexes no tree has are refused whole
// rather than walked.
TEST(FgPropsTest, BoundsOfAnAnswer) {
    // Each level wraps the leaf in one more node, so the depth bound lies between 20 and 30
    // levels.
    const auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += "{\"name\":\"n\",\"children\":[";
        text += "{\"name\":\"leaf\",\"value\":1}";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    // The index cycles through 0 to 999, so paths repeat every thousand children and duplicates
    // are accepted. The error names 50000 values although only 30000 children, each with three
    // members, are sent.
    const auto many = [](int count) {
        std::string text = "{\"children\":[";
        for (int i = 0; i < count; ++i) text += (i > 0 ? ",{\"name\":\"a\",\"index\":" : "{\"name\":\"a\",\"index\":") +
                                              std::to_string(i % 1000) + ",\"value\":1}";
        return text + "]}";
    };
    // Wraps a single "tank" child whose index is the given JSON literal, so only the index differs
    // between cases.
    const auto indexed = [](const std::string& index) {
        return "{\"children\":[{\"name\":\"tank\",\"index\":" + index + ",\"value\":1}]}";
    };
    struct Case {
        const char* what;
        std::string json;
        bool accepted;
        std::string errorPart;
    };
    // Indexes must be whole, non-negative JSON numbers no larger than 100000, or the whole answer
    // is refused.
    const std::vector<Case> cases {
        {"FlightGear's depth and more", nested(20), true, ""},
        {"nesting past the bound", nested(30), false, "nesting deeper than"},
        {"endless nesting", std::string(100000, '['), false, "nesting deeper than"},
        {"a large tree", many(10000), true, ""},
        {"values past the bound", many(30000), false, "more than 50000 values"},
        {"largest index", indexed("100000"), true, ""},
        {"index past the bound", indexed("100001"), false, "index"},
        {"huge index", indexed("1e300"), false, "index"},
        {"negative index", indexed("-1"), false, "index"},
        {"index with a fraction", indexed("1.5"), false, "index"},
        {"index as text", indexed("\"2\""), false, "index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto props = ParsePropertyTree(c.json, error);
        EXPECT_EQ(props.has_value(), c.accepted) << error;
        if (!c.accepted) {
            // Only a part of the error is matched, so the wording around it may change.
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
    std::string error;
    // The largest accepted index still forms its bracketed key.
    EXPECT_EQ(ParsePropertyTree(indexed("100000"), error)->count("tank[100000]"), 1u);
}

// The add-on's key counters are whole numbers a pilot can reach; anything
// else reads as no count at all, never as a number of presses.
TEST(FgPropsTest, KeyCountsAreRangeChecked) {
    // The value text stored under the key counter and the count expected back.
    struct Case {
        std::string value;
        long count;
    };
    // 1000000000 is the highest count accepted; anything above it, or any fraction or negative,
    // reads as kNoCount.
    for (const Case& c : std::vector<Case> {{"0", 0},
                                            {"7", 7},
                                            {"1000000000", kMaxKeyCount},
                                            {"1000000001", kNoCount},
                                            {"1e15", kNoCount},
                                            {"1e300", kNoCount},
                                            {"-1", kNoCount},
                                            {"2.5", kNoCount},
                                            {"1e400", 0}}) {  // not a number: as if missing
        SCOPED_TRACE(c.value);
        // Reading the waypoint counter must not depend on the end counter being present, and the
        // reverse.
        EXPECT_EQ(KeyCountsFromProperties({{"keys/waypoint", c.value}, {"keys/end", "3"}}).waypoint, c.count);
        EXPECT_EQ(KeyCountsFromProperties({{"keys/end", c.value}}).end, c.count);
    }
    // A missing counter is 0, not kNoCount.
    EXPECT_EQ(KeyCountsFromProperties({}).waypoint, 0);
}

TEST(FgPropsTest, MessageBodyIsJsonInUtf8) {
    // The seconds member comes before the text and is written as a bare integer.
    EXPECT_EQ(MessageRequestBody("REGISTERED WAYPOINT #1", 5),
              R"({"children":[{"name":"seconds","value":5},{"name":"text","value":"REGISTERED WAYPOINT #1"}]})");
    // Latin-1 e acute, a quote, a backslash and a tab.
    EXPECT_EQ(MessageRequestBody("Caf\xE9 \"q\" \\ \t", 0),
              "{\"children\":[{\"name\":\"seconds\",\"value\":0},{\"name\":\"text\",\"value\":\"Caf\xC3\xA9 \\\"q\\\" "
              "\\\\ \\u0009\"}]}");
    // What the bridge writes, FlightGear's reader gives back.
    std::string error;
    // Latin-1 input goes out as UTF-8, so reading it back yields the two-byte form.
    const auto back = ParsePropertyTree(MessageRequestBody("Caf\xE9 \"q\"", 5), error);
    ASSERT_TRUE(back) << error;
    // The body has no root name, so "text" is a top-level key.
    EXPECT_EQ(back->at("text"), "Caf\xC3\xA9 \"q\"");
}

}  // namespace
}  // namespace kestrova::fg
