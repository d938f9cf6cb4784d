/*
 * Checks the text form of Value in both directions: to_text must write fixed literals, and
 * parse_text must read them back without loss. Reading is looser than writing about spaces and
 * number forms, but returns an empty optional for anything malformed, too deep or too long. The
 * tests are tables of cases run through a loop.
 */
#include "platform/core/text_codec.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace plat;

namespace {

// Comparing bits keeps -0.0 apart from 0.0, which == would treat as equal. Floats nested in
// arrays, dicts or vectors still go through to_text.
std::string bits_of(const Value& v) {
    // Floats compared by their bits, everything else by its text.
    if (v.type() == Value::Type::FLOAT) return std::to_string(std::bit_cast<uint64_t>(v.as_float()));
    return to_text(v);
}

} // namespace

TEST(TextCodec, WritesTheLiteralForms) {
    struct Case {
        Value v;
        const char* text;
    };
    // A whole float keeps its ".0" so that it reads back as a float, not an int. Vector and colour
    // components need none, since the constructor name fixes their type.
    const Case cases[] = {
        {Value(), "null"},
        {Value(true), "true"},
        {Value(-42), "-42"},
        {Value(1.0), "1.0"},
        {Value(0.1), "0.1"},
        {Value(-0.0), "-0.0"},
        {Value(1e300), "1e+300"},
        {Value(std::nan("")), "nan"},
        {Value("say \"hi\"\n\ttab\\"), R"("say \"hi\"\n\ttab\\")"},
        {Value(std::string("\x01\x7f", 2)), R"("\u0001\u007f")"},
        {Value("Grüße"), "\"Grüße\""},
        {Value(Vec2(1, 2.5f)), "Vec2(1, 2.5)"},
        {Value(Vec3(0.1f, 0, -3)), "Vec3(0.1, 0, -3)"},
        {Value(Color{1, 0.5f, 0, 1}), "Color(1, 0.5, 0, 1)"},
        {Value(Bytes{0, 0xab, 0xff}), "Bytes(\"00abff\")"},
        {Value(Array{1, "a", Array{}}), "[1, \"a\", []]"},
        {Value(Dict{{"mode", 2}, {3, Dict{}}}), "{\"mode\": 2, 3: {}}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_text(c.v), c.text);
    }
}

TEST(TextCodec, RoundTripsExactlyInAnyLocale) {
    const Value cases[] = {
        Value(std::numeric_limits<int64_t>::min()),
        Value(std::numeric_limits<int64_t>::max()),
        Value(0.1),
        Value(1.0 / 3.0),
        Value(-0.0),
        Value(1e-7),
        Value(123456789012.5),
        Value(std::numeric_limits<double>::max()),
        Value(std::numeric_limits<double>::denorm_min()),
        Value(9007199254740993.0),
        Value("\"quoted\" \\ back\nslash\r\t \x01 ★"),
        Value(Vec2(0.1f, -1e-20f)),
        Value(Vec3(3.4e38f, 1.17549435e-38f, 0.3f)),
        Value(Color{0.123456789f, 2.0f, 0.0f, 0.5f}),
        Value(Array{Dict{{"k", Array{1.5, nullptr, false}}}, Bytes{}, Bytes{1, 2}}),
        Value(Dict{{"mode", 0}, {"map_id", "ring"}, {"time_limit", 0.0}, {1, Vec2(1, 2)}}),
    };
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    std::string saved = old ? old : "C";
    // A locale with a decimal comma, where one exists on this machine.
    bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    for (const Value& v : cases) {
        std::string text = to_text(v);
        std::optional<Value> back = parse_text(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(bits_of(*back), bits_of(v)) << text;
        // The type needs its own check, as bits_of drops it: the smallest denormal has the bit
        // pattern 1 and so gives "1", just like the int 1.
        EXPECT_EQ(back->type(), v.type()) << text;
    }
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma) std::printf("(no German locale installed; checked in the C locale only)\n");
}

TEST(TextCodec, ReadsHandWrittenLiterals) {
    struct Case {
        const char* text;
        Value v;
    };
    // The surrogate pair d83d, de00 joins into one code point: 0x10000 + (0x3d << 10) + 0x200 =
    // 0x1f600.
    const Case cases[] = {
        {"  42  ", Value(42)},
        {"+7", Value(7)},
        {"2.", Value(2.0)},
        {".5", Value(0.5)},
        {"1e3", Value(1000.0)},
        {"-2.5E-1", Value(-0.25)},
        {"\"\\u00e9\\ud83d\\ude00\\/\"", Value("é😀/")},
        {"[ 1 ,2 ,\n 3 ]", Value(Array{1, 2, 3})},
        {"{ \"a\" : [ ] , 2:null }", Value(Dict{{"a", Array{}}, {2, Value()}})},
        {"Vec2( 1 , 2.5 )", Value(Vec2(1, 2.5f))},
        {"Color(1,1,1,0.5)", Value(Color{1, 1, 1, 0.5f})},
        {"Bytes(\"ABff\")", Value(Bytes{0xab, 0xff})},
    };
    for (const Case& c : cases) {
        std::optional<Value> v = parse_text(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.v) << c.text;
    }
}

TEST(TextCodec, RejectsMalformedText) {
    // Numbers out of range are refused, not rounded or turned into another type. "nan" fails too,
    // although to_text writes it, so a NaN does not survive a round trip. Repeated dict keys,
    // trailing commas, lone surrogates, invalid UTF-8 and text after a complete value are errors
    // as well.
    const char* cases[] = {
        "",
        "   ",
        "tru",
        "True",
        "nan",
        "inf",
        "-inf",
        "1e400",
        "99999999999999999999",
        "1.2.3",
        "1e",
        "--1",
        "0x10",
        "\"unterminated",
        "\"bad \\q escape\"",
        "\"line\nbreak\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\xc3\x28\"",
        "[1, 2",
        "[1 2]",
        "[1,]",
        "{\"a\" 1}",
        "{\"a\": 1, \"a\": 2}",
        "Vec2(1)",
        "Vec3(1, 2, 3, 4)",
        "Color(1, 2, 3)",
        "Bytes(\"abc\")",
        "Bytes(\"zz\")",
        "1 2",
        "null x",
    };
    for (const char* c : cases) {
        EXPECT_FALSE(parse_text(c)) << c;
    }
}

TEST(TextCodec, LimitsDepthAndSize) {
    // The default limit allows 64 nested arrays and refuses the 65th.
    std::string ok_nest = std::string(64, '[') + std::string(64, ']');
    std::string deep = std::string(65, '[') + std::string(65, ']');
    EXPECT_TRUE(parse_text(ok_nest));
    EXPECT_FALSE(parse_text(deep));
    EXPECT_FALSE(parse_text(std::string(100000, '{')));
    // The last two arguments are the depth and size limits. The text is 102 bytes with its quotes,
    // over the limit of 50.
    EXPECT_FALSE(parse_text("\"" + std::string(100, 'x') + "\"", 64, 50));
}
