// Feeds arbitrary packets from arbitrary senders on arbitrary channels to the remote-call dispatcher.
// A handler may only ever see a call its sender may make, on its channel, with at most its arguments.
// Input: one byte for the sender, one for the channel, then the packet.
#include <cstdint>
#include <cstdlib>

#include "platform/core/binary_codec.h"
#include "platform/net/rpc_dispatcher.h"
#include "seed_corpus.h"

using namespace plat;
using Caller = RpcDispatcher::Caller;

namespace {

const RpcDispatcher::Call CALLS[] = {
    {1, Caller::HOST_ONLY, Delivery::RELIABLE, 0, 2},
    {2, Caller::ANY_PEER, Delivery::RELIABLE, 0, 2},
    {3, Caller::ANY_PEER, Delivery::UNRELIABLE_ORDERED, 2, 1},
    {4, Caller::HOST_ONLY, Delivery::UNRELIABLE_ORDERED, 1, 2},
    {0xFFFF, Caller::ANY_PEER, Delivery::UNRELIABLE, 3, 0},
};

struct Fixture {
    NetPeer peer; // offline: the dispatcher's receiving side needs no connection
    RpcDispatcher rpc{peer};
    int sender = 0;
    int channel = 0;

    Fixture() {
        for (const RpcDispatcher::Call& call : CALLS) {
            rpc.add(call, [this, call](int from, const Array& args) {
                if (from != sender || channel != call.channel || args.size() > call.max_args ||
                    (call.caller == Caller::HOST_ONLY && from != NetPeer::HOST_ID)) {
                    std::abort();
                }
                encode_binary(Value(args));
            });
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::vector<Bytes> seeds;
    const std::vector<Value> values = sample_values();
    for (const RpcDispatcher::Call& call : CALLS) {
        for (size_t n = 0; n <= call.max_args && n < values.size(); ++n) {
            for (uint8_t sender : {1, 2}) {
                Bytes seed{sender, static_cast<uint8_t>(call.channel), static_cast<uint8_t>(call.id),
                           static_cast<uint8_t>(call.id >> 8)};
                encode_binary(Value(Array(values.end() - n, values.end())), seed);
                seeds.push_back(std::move(seed));
            }
        }
    }
    write_seed_corpus(*argc, *argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Fixture& f = fixture();
    f.sender = 1 + data[0] % 4;
    f.channel = data[1] % 4;
    f.rpc.receive(f.sender, f.channel, std::span<const uint8_t>(data + 2, size - 2));
    return 0;
}
