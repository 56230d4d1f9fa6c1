/*
 * Pins down how a Value, which holds null, a number, a bool, text, a list or a map, answers when
 * read as another type. Reading converts between numbers and bools only and otherwise gives an
 * empty result, while writing access turns the value into the type asked for. Copying, moving and
 * the lookup helpers for maps are held to the same rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

TEST(Value, NumbersKeepTheDoubleAndItsSaturatedTruncation) {
    struct Case {
        Value value;
        int asInt;
        double asDouble;
        bool asBool;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The int is cut towards zero and held at the limits of the type: -3.9 gives -3, and
    // 5000000000 gives the largest int. The bool comes from the full number, so 0.4 is true
    // although its int is 0.
    const Case cases[] = {
        {Value(3.9), 3, 3.9, true},
        {Value(-3.9), -3, -3.9, true},
        {Value(0.4), 0, 0.4, true},
        {Value(0.0), 0, 0.0, false},
        {Value(7), 7, 7.0, true},
        {Value(true), 1, 1.0, true},
        {Value(false), 0, 0.0, false},
        {Value(1e20), std::numeric_limits<int>::max(), 1e20, true},
        {Value(-1e20), std::numeric_limits<int>::min(), -1e20, true},
        {Value(5000000000LL), std::numeric_limits<int>::max(), 5e9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asDouble);
        EXPECT_TRUE(c.value.isNumber());
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
    }
    // Kept out of the table because NaN is not equal to itself, so the asDouble comparison there
    // would fail.
    EXPECT_EQ(Value(nan).asInt(), 0);
    EXPECT_TRUE(Value(true).isBoolean());
    EXPECT_FALSE(Value(1).isBoolean());
}

TEST(Value, OtherTypesReadAsZeroAndEmptyWithoutConversion) {
    // const matters here: it selects the reading accessors, which leave the value as it is.
    const Value text("12");
    EXPECT_EQ(text.asInt(), 0);
    EXPECT_EQ(text.asDouble(), 0.0);
    EXPECT_FALSE(text.asBool());
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());

    const Value null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.asInt(), 0);
    EXPECT_EQ(null.asString(), "");

    const Value number(4);
    EXPECT_EQ(number.asString(), "");
}

TEST(Value, WritingAccessReplacesAValueOfAnotherType) {
    Value v(5);
    // The 5 is discarded and an empty map takes its place before the key is added.
    v.asValueMap()["a"] = 1;
    EXPECT_TRUE(v.isMap());
    EXPECT_EQ(v.asValueMap().at("a").asInt(), 1);

    v.asValueVector().push_back(Value("x"));
    EXPECT_TRUE(v.isVector());
    ASSERT_EQ(v.asValueVector().size(), 1u);

    v.asString() = "text";
    EXPECT_EQ(v, Value("text"));
}

TEST(Value, CopiesAreDeepAndMovesLeaveNull) {
    Value original(ValueMap{{"grid", ValueVector{Value(1), Value(2)}}, {"name", Value("a")}});
    Value copy = original;
    // Changes a list two levels down, which would show in original if the copy shared any of its
    // nested values.
    copy.asValueMap()["grid"].asValueVector()[0] = 9;
    EXPECT_EQ(original.asValueMap().at("grid").asValueVector()[0].asInt(), 1);
    EXPECT_NE(copy, original);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): moved-from state is part of the contract
    EXPECT_EQ(moved.asValueMap().at("grid").asValueVector()[0].asInt(), 9);
}

TEST(Value, AssigningAChildToItsParentIsSafe) {
    Value tree(ValueMap{{"child", ValueMap{{"leaf", Value(3)}}}});
    // The right side lives inside the map that this assignment discards, so it has to be taken out
    // before the old content is destroyed.
    tree = tree.asValueMap().at("child");
    EXPECT_EQ(tree.asValueMap().at("leaf").asInt(), 3);

    Value tree2(ValueMap{{"child", ValueVector{Value("x")}}});
    tree2 = std::move(tree2.asValueMap()["child"]);
    ASSERT_TRUE(tree2.isVector());
    EXPECT_EQ(tree2.asValueVector()[0].asString(), "x");
}

TEST(Value, LookupHelpersFallBackOnMissingKeysAndOtherTypes) {
    const ValueMap map{{"n", Value(2.5)}, {"s", Value("t")}, {"m", ValueMap{}}, {"v", ValueVector{Value(1)}}};
    EXPECT_NE(engine::find(map, "n"), nullptr);
    EXPECT_EQ(engine::find(map, "missing"), nullptr);
    EXPECT_EQ(engine::findInt(map, "n", -1), 2);
    EXPECT_EQ(engine::findInt(map, "s", -1), -1);
    EXPECT_EQ(engine::findInt(map, "missing", -1), -1);
    EXPECT_EQ(engine::findDouble(map, "n"), 2.5);
    EXPECT_EQ(engine::findString(map, "s"), "t");
    EXPECT_EQ(engine::findString(map, "n"), "");
    EXPECT_NE(engine::findMap(map, "m"), nullptr);
    EXPECT_EQ(engine::findMap(map, "v"), nullptr);
    // Asserted, because the next line follows the pointer.
    ASSERT_NE(engine::findVector(map, "v"), nullptr);
    EXPECT_EQ(engine::findVector(map, "v")->size(), 1u);
}
