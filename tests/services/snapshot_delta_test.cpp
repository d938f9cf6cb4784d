#include <gtest/gtest.h>

#include "platform/core/binary_codec.h"
#include "services/snapshot_delta.h"

using plat::Array;
using plat::Dict;
using plat::Value;

// Every change patched onto its base gives the snapshot back, and a change is small where little changed.
TEST(SnapshotDelta, ChangesPatchedOntoTheirBaseGiveTheSnapshotBack) {
    const Array unit{plat::Vec3(1.0f, 0.0f, 2.0f), 0.5, int64_t(3), int64_t(1), 80.0};
    struct Case {
        const char* what;
        Value base;
        Value now;
        size_t most_bytes; // of the encoded change
    };
    const Array moved{plat::Vec3(1.5f, 0.0f, 2.0f), 0.5, int64_t(3), int64_t(1), 80.0};
    const Case cases[] = {
        {"nothing changed", Array{int64_t(7), Array{unit, unit}}, Array{int64_t(7), Array{unit, unit}}, 2},
        {"one item deep inside", Array{int64_t(7), Array{unit, unit}}, Array{int64_t(7), Array{unit, moved}}, 28},
        {"a list grew", Array{Array{int64_t(1)}}, Array{Array{int64_t(1), int64_t(2)}}, 16},
        {"a list emptied", Array{Array{int64_t(1)}}, Array{Array{}}, 16},
        {"a slot became none", Array{plat::Bytes{1, 2}, int64_t(4)}, Array{Value(), int64_t(4)}, 16},
        {"a slot became a list", Array{Value(), int64_t(4)}, Array{Array{int64_t(1)}, int64_t(4)}, 16},
        {"a number became a text", Array{int64_t(1)}, Array{"eins"}, 16},
        {"whole values", Value(int64_t(1)), Value(2.5), 16},
    };
    for (const Case& c : cases) {
        const Value change = SnapshotDelta::diff(c.base, c.now);
        EXPECT_EQ(SnapshotDelta::patch(c.base, change), std::optional<Value>(c.now)) << c.what;
        EXPECT_LE(plat::encode_binary(change).size(), c.most_bytes) << c.what;
    }
}

// A change that does not fit its base (from a broken or hostile host) gives none.
TEST(SnapshotDelta, AChangeThatDoesNotFitItsBaseGivesNone) {
    const Value base = Array{int64_t(1), Array{int64_t(2), int64_t(3)}};
    const Value changes[] = {
        Dict{{int64_t(2), int64_t(9)}},                         // an index past the end
        Dict{{int64_t(-1), int64_t(9)}},                        // a negative index
        Dict{{"1", int64_t(9)}},                                // an index that is no number
        Dict{{int64_t(0), Dict{{int64_t(0), int64_t(9)}}}},     // a list's change for a number
        Dict{{int64_t(1), Dict{{int64_t(5), int64_t(9)}}}},     // deeper, past the end
    };
    for (const Value& change : changes) EXPECT_EQ(SnapshotDelta::patch(base, change), std::nullopt);
}
