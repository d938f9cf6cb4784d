#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/timer.h"
#include "platform/core/tween.h"
#include "platform/core/update_order.h"

namespace plat {

// Owns the root node and runs the frame: input stage, as many fixed ticks as real time asks (capped),
// the frame update, tweens and timers, deferred calls (first in, first out), freeing of queued nodes, draw
// stage. Nodes update parent first, then children in order. A node added during an update is first updated on
// the next one; a node freed or queued during an update is skipped from then on.
class SceneTree {
public:
    static constexpr int DEFAULT_TICK_RATE = 60;
    static constexpr int DEFAULT_MAX_TICKS_PER_FRAME = 8;

    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() const { return _root.get(); }

    // One whole frame after real_dt seconds of real time.
    void run_frame(double real_dt);
    // One fixed tick, then the deferred calls and the freeing of queued nodes.
    void step_tick();
    // A frame without input, ticks or drawing: frame update with dt scaled, tweens
    // and timers, deferred calls, freeing.
    void step_frame(double dt);

    void set_input_hook(std::function<void()> hook) { _input_hook = std::move(hook); }
    void set_draw_hook(std::function<void()> hook) { _draw_hook = std::move(hook); }
    // Runs at the start of every fixed tick, before any node ticks (input press edges advance here).
    void set_tick_hook(std::function<void()> hook) { _tick_hook = std::move(hook); }

    void set_paused(bool paused) { _paused = paused; }
    bool is_paused() const { return _paused; }
    // Scales tick and frame deltas, never the number of ticks per real second. Negative reads as 0.
    void set_time_scale(double scale) { _time_scale = scale > 0.0 ? scale : 0.0; }
    double time_scale() const { return _time_scale; }
    // Slow motion: ticks come this many times as often per real second and frame deltas shrink by it,
    // while every tick keeps its delta, so whatever the ticks decide stays the same tick for tick.
    // Negative reads as 0 (a standstill); 1 is normal speed.
    void set_slow_motion(double factor) { _slow_motion = factor > 0.0 ? factor : 0.0; }
    double slow_motion() const { return _slow_motion; }
    // Ticks per real second; values below 1 read as 1.
    void set_tick_rate(int rate) { _tick_rate = rate > 1 ? rate : 1; }
    int tick_rate() const { return _tick_rate; }
    // Real time beyond this many ticks in one frame is dropped, so a long stall cannot snowball.
    void set_max_ticks_per_frame(int count) { _max_ticks_per_frame = count > 1 ? count : 1; }
    // The delta every node gets in on_tick: 1 / tick rate x time scale.
    double tick_delta() const { return _time_scale / _tick_rate; }
    // Fixed ticks run since the start, paused or not.
    uint64_t tick_count() const { return _tick_count; }
    // Unscaled seconds of real time the tree has been run for.
    double real_time() const { return _real_time; }

    // Runs fn at the end of this frame, in call order; skipped if owner is freed or queued first. Calls
    // made while the queue runs wait for the next frame.
    void call_deferred(std::function<void()> fn, Node* owner = nullptr);

    // A one-shot timer; INHERIT follows the owner (or the pause when there is none). Returns an id for
    // cancel_timer.
    uint64_t create_timer(double seconds, std::function<void()> fn, Node* owner = nullptr,
                          Timer::Clock clock = Timer::Clock::GAME,
                          Node::ProcessMode mode = Node::ProcessMode::INHERIT);
    // False when the timer already fired, died or never existed.
    bool cancel_timer(uint64_t id);
    int timer_count() const;

    // A tween the tree steps each frame after the frame update, until it finishes, is killed or its bound
    // node goes. Keep the pointer to kill it or check on it; the tree drops its own once it is done.
    std::shared_ptr<Tween> create_tween(Node* bound = nullptr);
    int tween_count() const;

private:
    friend class Node;

    struct Deferred {
        std::function<void()> fn;
        NodeRef owner;
        bool has_owner;
    };

    // Children were reordered: the update orders are rebuilt from the tree.
    void _structure_changed() {
        for (UpdateOrder& order : _orders) order.invalidate();
    }
    void _subtree_entered(const Node& node) {
        for (UpdateOrder& order : _orders) order.entered(node);
    }
    void _node_left(Node& node) {
        for (UpdateOrder& order : _orders) order.left(node);
    }
    void _queue_for_free(NodeRef ref) { _free_queue.push_back(ref); }
    // The update order of the nodes that take `update`, brought up to date first.
    const std::vector<NodeRef>& _order(Node::Update update) { return _orders[update].nodes(*_root); }
    void _tick_pass();
    void _frame_stage(double real_dt);
    void _run_deferred();
    void _free_queued();
    void _begin_step();

    std::unique_ptr<Node> _root;
    // Per update, the nodes that take it in update order.
    std::array<UpdateOrder, Node::UPDATE_COUNT> _orders{UpdateOrder(this, Node::TICK), UpdateOrder(this, Node::FRAME)};
    std::vector<Deferred> _deferred;
    std::vector<Deferred> _running_deferred;
    std::vector<NodeRef> _free_queue;
    std::vector<Timer> _timers;
    std::vector<std::shared_ptr<Tween>> _tweens;
    uint64_t _last_timer_id = 0;
    std::function<void()> _input_hook;
    std::function<void()> _draw_hook;
    std::function<void()> _tick_hook;
    bool _paused = false;
    bool _stepping = false;
    double _time_scale = 1.0;
    double _slow_motion = 1.0;
    int _tick_rate = DEFAULT_TICK_RATE;
    int _max_ticks_per_frame = DEFAULT_MAX_TICKS_PER_FRAME;
    double _accumulated_ticks = 0.0;
    uint64_t _tick_count = 0;
    double _real_time = 0.0;
};

} // namespace plat
