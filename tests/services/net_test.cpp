/*
 * Checks when a session queues effect events through capture, how that queue is emptied and
 * bounded, and what the role queries answer. Each test builds its own session and drives it with
 * set_role and set_in_match, because both decide whether capture keeps an event. The events call
 * only looks at the queue, while take_events hands it over and leaves it empty.
 */
#include "services/net.h"

#include <gtest/gtest.h>

#include <stdexcept>

using plat::Array;
using plat::Value;

TEST(NetCapture, KeepsEventsOnlyOnAHostInAMatch) {
    struct Case {
        Net::Role role;
        bool in_match;
        bool kept;
    };
    // The three middle rows each lack just one condition, the host role or the running match, so
    // neither is enough alone.
    for (Case c : {Case{Net::Role::NONE, false, false}, Case{Net::Role::NONE, true, false},
                   Case{Net::Role::HOST, false, false}, Case{Net::Role::CLIENT, true, false},
                   Case{Net::Role::HOST, true, true}}) {
        Net net;
        net.set_role(c.role, c.role == Net::Role::CLIENT ? 3 : 1);
        net.set_in_match(c.in_match);
        net.capture(Array{"shake", 4});
        EXPECT_EQ(net.events().size(), c.kept ? 1u : 0u) << int(c.role) << " " << c.in_match;
    }
}

TEST(NetCapture, LocalFxKeepsNothingAndIsRestoredOnEveryWayOut) {
    Net net;
    net.set_role(Net::Role::HOST);
    net.set_in_match(true);
    {
        Net::LocalFx quiet(&net);
        // This event is dropped, not postponed: the list taken at the end holds only the one with
        // 2.
        net.capture(Array{"shake", 1});
        { Net::LocalFx nested(&net); }
        EXPECT_TRUE(net.local_fx) << "an inner scope puts back the outer one's state";
    }
    EXPECT_FALSE(net.local_fx);
    try {
        Net::LocalFx quiet(&net);
        throw std::runtime_error("leaves early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(net.local_fx);
    net.capture(Array{"shake", 2});
    EXPECT_EQ(net.take_events(), (Array{Array{"shake", 2}}));
    EXPECT_TRUE(net.events().empty());
    Net::LocalFx without_net(nullptr); // callers without a session may use it too
}

TEST(NetCapture, QueueEmptiesWhenAMatchBeginsOrTheSessionEnds) {
    Net net;
    net.set_role(Net::Role::HOST);
    net.set_in_match(true);
    net.capture(Array{"flare", 0});
    net.set_in_match(false);
    net.set_in_match(true);
    EXPECT_TRUE(net.events().empty());
    net.capture(Array{"flare", 1});
    net.set_role(Net::Role::NONE);
    EXPECT_TRUE(net.events().empty());
    EXPECT_FALSE(net.in_match());
    EXPECT_EQ(net.my_id(), Net::HOST_ID);
}

TEST(NetCapture, QueueIsBounded) {
    Net net;
    net.set_role(Net::Role::HOST);
    net.set_in_match(true);
    for (size_t i = 0; i < Net::MAX_QUEUED_EVENTS + 10; ++i) net.capture(Array{"cat", int64_t(i)});
    ASSERT_EQ(net.events().size(), Net::MAX_QUEUED_EVENTS);
    // A full queue refuses newcomers instead of pushing out old entries, so the ten numbers from
    // MAX_QUEUED_EVENTS on are lost.
    EXPECT_EQ(net.events().back(), Value(Array{"cat", int64_t(Net::MAX_QUEUED_EVENTS - 1)}));
}

TEST(NetRole, RoleQueriesAndPauseMode) {
    Net net;
    EXPECT_FALSE(net.is_host());
    EXPECT_FALSE(net.is_client());
    EXPECT_EQ(&Net::get(), &net);
    net.set_role(Net::Role::CLIENT, 5);
    EXPECT_TRUE(net.is_client());
    EXPECT_EQ(net.my_id(), 5);
    // ALWAYS keeps the session processed while the scene tree is paused.
    EXPECT_EQ(net.process_mode(), plat::Node::ProcessMode::ALWAYS);
}
