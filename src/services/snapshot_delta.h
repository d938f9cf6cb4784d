#pragma once

#include "platform/core/value.h"

#include <optional>

// A snapshot written as what changed since an earlier one that the receiver still holds. The change of a
// list of the same length is a dictionary from the index of each item that changed to that item's change,
// so that a list where nothing changed is an empty dictionary; any other value stands for itself and
// replaces what was there. Snapshots hold lists, numbers, vectors, texts and bytes but no dictionaries, so
// a change never reads as a value or the other way round.
struct SnapshotDelta {
    // What turns `base` into `now`.
    static plat::Value diff(const plat::Value& base, const plat::Value& now);
    // `base` with `change` applied; none when the change does not fit the base (an index it does not have,
    // a change of a list where the base holds none).
    static std::optional<plat::Value> patch(const plat::Value& base, const plat::Value& change);
};
