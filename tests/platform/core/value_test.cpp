/*
 * Checks the variant type Value and its ordered Dict. Value keeps the type it was built with, and
 * reads through the as_ methods convert only between whole floats and ints; otherwise they return
 * a default and report it through an optional flag. Equality is strict about type, and Dict relies
 * on the same rule to tell its keys apart.
 */
#include "platform/core/value.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace plat;

TEST(Value, ConstructorsPickTheRightType) {
    struct Case {
        Value v;
        Value::Type type;
    };
    // The string literal matters: a const char* converts to bool by itself, so without a better
    // match it would become a BOOL.
    const Case cases[] = {
        {Value(), Value::Type::NIL},
        {Value(true), Value::Type::BOOL},
        {Value(7), Value::Type::INT},
        {Value(uint8_t(200)), Value::Type::INT},
        {Value(int64_t(1) << 40), Value::Type::INT},
        {Value(1.5), Value::Type::FLOAT},
        {Value(1.5f), Value::Type::FLOAT},
        {Value("text"), Value::Type::STRING},
        {Value(std::string_view("view")), Value::Type::STRING},
        {Value(Vec2(1, 2)), Value::Type::VEC2},
        {Value(Vec3(1, 2, 3)), Value::Type::VEC3},
        {Value(Color{1, 0, 0, 1}), Value::Type::COLOR},
        {Value(Array{1, "a"}), Value::Type::ARRAY},
        {Value(Dict{{"k", 1}}), Value::Type::DICT},
        {Value(Bytes{1, 2}), Value::Type::BYTES},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.type(), c.type) << Value::type_name(c.type);
    }
}

TEST(Value, IntAndFloatConversions) {
    bool ok = false;
    EXPECT_EQ(Value(3.0).as_int(-1, &ok), 3);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Value(-2.0).as_int(), -2);
    // A float that is not a whole number, or out of range, is not an int.
    EXPECT_EQ(Value(2.5).as_int(-1, &ok), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Value(1e30).as_int(-1), -1);
    // This is 2^63, one above the largest int64_t, while -2^63 on the next line is exactly the
    // smallest and still fits. The range has to be tested before the cast, which is undefined for
    // values outside it.
    EXPECT_EQ(Value(9223372036854775808.0).as_int(-1), -1);
    EXPECT_EQ(Value(-9223372036854775808.0).as_int(-1), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Value(std::nan("")).as_int(-1), -1);
    EXPECT_EQ(Value(std::numeric_limits<double>::infinity()).as_int(-1), -1);
    EXPECT_DOUBLE_EQ(Value(4).as_float(-1, &ok), 4.0);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(Value(0.25).as_float(), 0.25);
    // Booleans and strings are not numbers.
    EXPECT_EQ(Value(true).as_int(9, &ok), 9);
    EXPECT_FALSE(ok);
    // Text is not parsed, even if it holds digits.
    EXPECT_DOUBLE_EQ(Value("1").as_float(-1), -1.0);
}

TEST(Value, WrongTypeReadsGiveTheDefaultAndReportIt) {
    const Value v("not a container");
    // Starts as true so that the first failed read has to clear it. A good read sets it again, as
    // the end of this test shows.
    bool ok = true;
    EXPECT_TRUE(v.as_array(&ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(v.as_dict(&ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(v.as_bytes(&ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(v.as_bool(false, &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(v.as_vec2(Vec2(5, 6)), Vec2(5, 6));
    EXPECT_EQ(v.as_vec3(Vec3(1, 2, 3)), Vec3(1, 2, 3));
    EXPECT_EQ(Value(7).as_color(Color{1, 2, 3, 4}), (Color{1, 2, 3, 4}));
    EXPECT_EQ(Value(7).as_string(&ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(v.as_string(&ok), "not a container");
    EXPECT_TRUE(ok);
    Value n;
    // The pointer forms signal a wrong type with null, where as_array and as_dict give an empty
    // container.
    EXPECT_EQ(n.array_ptr(), nullptr);
    EXPECT_EQ(n.dict_ptr(), nullptr);
}

TEST(Value, EqualityIsByTypeAndContents) {
    EXPECT_EQ(Value(Array{1, "a", Vec2(1, 2)}), Value(Array{1, "a", Vec2(1, 2)}));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(Array{1, 2}), Value(Array{1, 2, 3}));
    // The order of entries is part of a Dict's value, so the same pairs in another order differ.
    EXPECT_NE(Value(Dict{{"a", 1}, {"b", 2}}), Value(Dict{{"b", 2}, {"a", 1}}));
    // NaN is unequal to itself, as in plain floating-point comparison.
    EXPECT_NE(Value(std::nan("")), Value(std::nan("")));
    EXPECT_NE(Value(), Value(false));
}

TEST(Dict, KeepsInsertionOrderAndUniqueKeys) {
    Dict d;
    d["zeta"] = 1;
    d[3] = "three";
    d["alpha"] = 2;
    d["zeta"] = 10; // overwrites in place
    ASSERT_EQ(d.size(), 3u);
    std::vector<Value> keys;
    for (const auto& [k, v] : d) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<Value>{"zeta", 3, "alpha"}));
    EXPECT_EQ(d.find("zeta")->as_int(), 10);
    EXPECT_EQ(d.find("missing"), nullptr);
    EXPECT_EQ(d.get("missing", 42).as_int(), 42);
    // Keys of different types are different keys.
    EXPECT_FALSE(d.has(3.0));
    EXPECT_TRUE(d.has(3));
    // Erasing reports whether the key was there and keeps the remaining entries in order.
    EXPECT_TRUE(d.erase(3));
    EXPECT_FALSE(d.erase(3));
    keys.clear();
    for (const auto& [k, v] : d) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<Value>{"zeta", "alpha"}));
}

TEST(Dict, FromEntriesRejectsDuplicateKeys) {
    // 1 and 1.0 differ in type and are both accepted. The first entry stays first, so the keys are
    // not sorted.
    auto good = Dict::from_entries({{"b", 1}, {"a", 2}, {1, 3}, {1.0, 4}});
    ASSERT_TRUE(good);
    EXPECT_EQ(good->begin()->first, Value("b"));
    EXPECT_FALSE(Dict::from_entries({{"a", 1}, {"b", 2}, {"a", 3}}));
    // Containers can be keys and are compared by contents, so two separate but equal arrays clash.
    EXPECT_FALSE(Dict::from_entries({{Array{1, 2}, 1}, {Array{1, 2}, 2}}));
    // 0.0 and -0.0 compare equal and count as the same key, even though their text forms differ.
    EXPECT_FALSE(Dict::from_entries({{0.0, 1}, {-0.0, 2}}));
}

TEST(Value, NestedContainersCanBeEditedInPlace) {
    Value v(Dict{{"list", Array{}}});
    // Both pointers lead into v itself, not to copies, so the value pushed here is seen by the
    // read below.
    v.dict_ptr()->find("list")->array_ptr()->push_back(5);
    EXPECT_EQ(v.as_dict().find("list")->as_array().at(0).as_int(), 5);
}
