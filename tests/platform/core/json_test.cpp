/*
 * Covers writing Values as JSON and parsing JSON back, including what changes on the way:
 * non-finite numbers become null, vectors and colours become arrays, and dictionary keys become
 * text. The writer sorts keys, so equal data gives equal text, and the round-trip test relies on
 * this when it compares texts. The parser returns an empty optional for malformed, too deeply
 * nested or oversized input.
 */
#include "platform/core/json.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace plat;

TEST(Json, PrintsWithTabsAndSortedKeys) {
    Dict d;
    d["stats"] = Dict{{"wins", 3}, {"playtime", 12.5}, {"kills", 0}};
    d["achievements"] = Array{"first_blood"};
    d["campaign"] = Dict{{"unlocked", 1}, {"stars", Dict{}}};
    d["skin"] = 0;
    // A whole float keeps its ".0" in the text, since the parser would otherwise read it back as
    // an integer.
    d["ratio"] = 1.0;
    const char* expected = "{\n"
                           "\t\"achievements\": [\n"
                           "\t\t\"first_blood\"\n"
                           "\t],\n"
                           "\t\"campaign\": {\n"
                           "\t\t\"stars\": {},\n"
                           "\t\t\"unlocked\": 1\n"
                           "\t},\n"
                           "\t\"ratio\": 1.0,\n"
                           "\t\"skin\": 0,\n"
                           "\t\"stats\": {\n"
                           "\t\t\"kills\": 0,\n"
                           "\t\t\"playtime\": 12.5,\n"
                           "\t\t\"wins\": 3\n"
                           "\t}\n"
                           "}";
    EXPECT_EQ(to_json(d), expected);
}

TEST(Json, WritesValidJsonForEveryValue) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Value v;
        const char* json;
    };
    // The byte 0xff is not valid UTF-8 and is written as the replacement character U+FFFD, so the
    // output stays parseable.
    const Case cases[] = {
        {Value(), "null"},
        {Value(std::nan("")), "null"},
        {Value(-inf), "null"},
        {Value(Array{1, inf, 0.5}), "[\n\t1,\n\tnull,\n\t0.5\n]"},
        {Value(Vec2(1, 2)), "[\n\t1.0,\n\t2.0\n]"},
        {Value(Color{1, 0, 0, float(inf)}), "[\n\t1.0,\n\t0.0,\n\t0.0,\n\tnull\n]"},
        {Value(Bytes{1, 255}), "[\n\t1,\n\t255\n]"},
        {Value(Dict{{2, "two"}, {Vec2(1, 2), true}}), "{\n\t\"2\": \"two\",\n\t\"Vec2(1, 2)\": true\n}"},
        {Value("tab\there \"q\" \xff"), "\"tab\\there \\\"q\\\" \xef\xbf\xbd\""},
        {Value(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        std::string text = to_json(c.v);
        EXPECT_EQ(text, c.json);
        EXPECT_TRUE(parse_json(text)) << text;
    }
}

TEST(Json, ReadsBackWhatItWrites) {
    Value profile = Dict{
        {"achievements", Array{"a", "b"}},
        {"campaign", Dict{{"stars", Dict{{"0", 3}, {"1", 2}}}, {"unlocked", 2}}},
        {"classes", Array{1, 4}},
        {"daily", Dict{{"date", "2026-12-31"}, {"done", Array{}}, {"progress", Dict{{"q", 0.25}}}}},
        {"skin", 5},
        {"stats", Dict{{"playtime", 1e-7}, {"xp", 123456789012}, {"third", 1.0 / 3.0}}},
    };
    std::optional<Value> back = parse_json(to_json(profile));
    ASSERT_TRUE(back);
    // The texts are compared, and the two lines below then check what text alone would not show:
    // 123456789012 exceeds 32 bits and must still be an integer, and one third must return as
    // exactly the same double.
    EXPECT_EQ(to_json(*back), to_json(profile));
    // Sorted keys come back in sorted order, with numbers of the same kind.
    EXPECT_EQ(back->as_dict().find("stats")->as_dict().find("xp")->type(), Value::Type::INT);
    EXPECT_EQ(back->as_dict().find("stats")->as_dict().find("third")->as_float(), 1.0 / 3.0);
}

TEST(Json, ParsesNumbersByKind) {
    struct Case {
        const char* text;
        Value v;
    };
    // A point or an exponent makes a float, so "1e2" is 100.0. An integer too large for 64 signed
    // bits also becomes a float: 18446744073709551615 is 2^64 - 1 and rounds to 2^64.
    const Case cases[] = {
        {"3", Value(3)},
        {"-3", Value(-3)},
        {"3.0", Value(3.0)},
        {"1e2", Value(100.0)},
        {"18446744073709551615", Value(18446744073709551615.0)},
        {"9223372036854775807", Value(std::numeric_limits<int64_t>::max())},
        {" [true, null, \"\\u00e9\"] ", Value(Array{true, Value(), "é"})},
        {"{\"b\": 1, \"a\": 2}", Value(Dict{{"a", 2}, {"b", 1}})},
    };
    for (const Case& c : cases) {
        std::optional<Value> v = parse_json(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.v) << c.text;
    }
}

TEST(Json, RejectsMalformedDeepAndOversizedText) {
    // "1e400" is well-formed JSON but exceeds the range of a double, and it is refused rather than
    // turned into infinity.
    const char* cases[] = {
        "",      "{",     "[1,]",          "{\"a\" 1}",    "nan",      "NaN",
        "1e400", "[1] x", "// comment\n1", "\"\xc3\x28\"", "'single'", "{\"a\": [1, 2}",
    };
    for (const char* c : cases) {
        EXPECT_FALSE(parse_json(c)) << c;
    }
    // The default depth limit is inclusive: 64 levels pass and 65 fail.
    EXPECT_TRUE(parse_json(std::string(64, '[') + std::string(64, ']')));
    EXPECT_FALSE(parse_json(std::string(65, '[') + std::string(65, ']')));
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(parse_json("[\"" + std::string(100, '[') + "\\\"\"]"));
    EXPECT_FALSE(parse_json(std::string(1000000, '[')));
    // Stray closers first do not hide the depth of what follows.
    EXPECT_EQ(json_nesting_depth(std::string(10, ']') + std::string(70, '[')), 70);
    // The text is 102 bytes with its quotes, above the limit of 50 given as the last argument.
    EXPECT_FALSE(parse_json("\"" + std::string(100, 'x') + "\"", 64, 50));
}
