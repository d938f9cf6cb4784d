/*
 * Pins down the printf-like formatter, which takes its arguments as an Array of Values or as plain
 * variadic arguments. The tests cover flags, width and precision, compare large floats with the C
 * library, and require that a wrong format or argument shows up as visible text in the result.
 */
#include "platform/core/format.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

using namespace plat;

TEST(Format, Placeholders) {
    struct Case {
        const char* fmt;
        Array args;
        const char* out;
    };
    // Floats given to %d are cut towards zero, so -2.9 gives -2. Exact ties round to even: 2.25
    // gives 2.2 and 2.5 gives 2. Width and precision of %s count characters, not bytes: "äöü" is
    // six bytes long but still gets three spaces in a field of six.
    const Case cases[] = {
        {"Player %d", {417}, "Player 417"},
        {"%d:%02d", {3, 7}, "3:07"},
        {"%i|%5d|%-5d|%05d|%+d|% d", {1, 42, 42, -42, 5, 5}, "1|   42|42   |-0042|+5| 5"},
        {"%.3d|%x|%X|%04x", {7, 255, 255, 10}, "007|ff|FF|000a"},
        {"%x", {-1}, "ffffffffffffffff"},
        {"%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"%d %d %d", {2.9, -2.9, 3.0}, "2 -2 3"},
        {"%f|%.1f|%.0f|%.2f", {1.5, 2.25, 2.5, 7}, "1.500000|2.2|2|7.00"},
        {"%8.2f|%-8.2f|%08.2f|%+.1f", {3.14159, 3.14159, -3.14159, 1.0}, "    3.14|3.14    |-0003.14|+1.0"},
        {"%.1f|%f|%5.1f", {-0.04, std::nan(""), -std::numeric_limits<double>::infinity()}, "-0.0|nan| -inf"},
        {"%s and %s", {"Jörg", "the egg"}, "Jörg and the egg"},
        {"[%6s][%-6s][%.2s]", {"äöü", "ab", "äöü"}, "[   äöü][ab    ][äö]"},
        {"%s %s %s %s", {3, 2.5, true, Vec2(1, 2)}, "3 2.5 true Vec2(1, 2)"},
        {"100%% %s", {"sure"}, "100% sure"},
        {"no placeholders", {}, "no placeholders"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::format(c.fmt, c.args), c.out) << c.fmt;
    }
}

TEST(Format, LargeFloatsMatchPrintf) {
    for (double d : {1e300, -1.7976931348623157e308, 123456789.987654321, 5e-324}) {
        char expected[1024];
        std::snprintf(expected, sizeof(expected), "%.3f", d);
        EXPECT_EQ(plat::format("%.3f", d), expected);
    }
    // The largest double at the largest precision.
    char expected[1024];
    // The longest result is a sign, 309 digits, the point and 256 decimals, 567 characters, which
    // fits the buffer.
    std::snprintf(expected, sizeof(expected), "%.256f", -1.7976931348623157e308);
    EXPECT_EQ(plat::format("%.256f", -1.7976931348623157e308), expected);
    // Precision is capped at 256, so a larger request gives the same text.
    EXPECT_EQ(plat::format("%.999f", 0.5), plat::format("%.256f", 0.5));
}

TEST(Format, MistakesShowInsteadOfMisbehaving) {
    struct Case {
        const char* fmt;
        Array args;
        std::string out;
    };
    // Unknown conversions such as %q and %n are copied as they stand and use up no argument, which
    // is why "x" still reaches %s. Surplus arguments are appended at the end. The huge width is
    // capped at 256: 255 spaces and the digit.
    const Case cases[] = {
        {"%s has %d", {"egg"}, "egg has <missing>"},
        {"%d", {}, "<missing>"},
        {"done", {1, "two"}, "done <extra: 1 two>"},
        {"%d", {"seven"}, "<not a number: \"seven\">"},
        {"%.1f", {Value()}, "<not a number: null>"},
        {"%x", {std::numeric_limits<double>::infinity()}, "<not a number: inf>"},
        {"50%", {}, "50%"},
        {"%q %s", {"x"}, "%q x"},
        {"%n%p", {}, "%n%p"},
        {"%99999999999d|", {1}, std::string(255, ' ').append("1|")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::format(c.fmt, c.args), c.out) << c.fmt;
    }
}

TEST(Format, VariadicFormTakesPlainArguments) {
    EXPECT_EQ(plat::format("%s scored %d (%.1f%%)", "Ember", 3, 42.25), "Ember scored 3 (42.2%)");
    EXPECT_EQ(plat::format("%s", std::string("text")), "text");
    EXPECT_EQ(plat::format("plain"), "plain");
}
