#include "platform/core/scene_tree.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace plat {

namespace {

// Frame deltas from a clock that jumped backwards, or garbage, count as no time.
double sane_delta(double dt) {
    return dt > 0.0 && std::isfinite(dt) ? dt : 0.0;
}

// Tolerance for a frame of exactly 1/rate seconds to count as a whole tick despite rounding.
constexpr double TICK_EPSILON = 1e-6;

} // namespace

SceneTree::SceneTree() : _root(std::make_unique<Node>("root")) {
    _root->_propagate_enter(this);
    _root->_propagate_ready();
}

SceneTree::~SceneTree() {
    _root->_propagate_exit();
    _timers.clear();
    _tweens.clear();
    _deferred.clear();
    _root.reset();
}

void SceneTree::_begin_step() {
    if (_stepping) throw std::logic_error("SceneTree stepped from inside its own step");
}

void SceneTree::run_frame(double real_dt) {
    _begin_step();
    real_dt = sane_delta(real_dt);
    if (_input_hook) _input_hook();
    _accumulated_ticks += real_dt * _slow_motion * _tick_rate;
    int ticks = 0;
    while (_accumulated_ticks >= 1.0 - TICK_EPSILON && ticks < _max_ticks_per_frame) {
        _accumulated_ticks = std::max(0.0, _accumulated_ticks - 1.0);
        _tick_pass();
        ++ticks;
    }
    if (_accumulated_ticks >= 1.0) _accumulated_ticks -= std::floor(_accumulated_ticks);
    _frame_stage(real_dt);
    if (_draw_hook) _draw_hook();
}

void SceneTree::step_tick() {
    _begin_step();
    _tick_pass();
    _stepping = true;
    _run_deferred();
    _free_queued();
    _stepping = false;
}

void SceneTree::step_frame(double dt) {
    _begin_step();
    _frame_stage(sane_delta(dt));
}

void SceneTree::_tick_pass() {
    _stepping = true;
    ++_tick_count;
    if (_tick_hook) _tick_hook();
    double delta = tick_delta();
    // By index over a list fixed for this pass; each entry is re-checked, since earlier hooks may have
    // freed, queued or moved it out of the tree.
    const std::vector<NodeRef>& order = _order(Node::TICK);
    for (size_t i = 0, n = order.size(); i < n; ++i) {
        Node* node = order[i].live();
        if (node && node->_tree == this && node->_takes_update[Node::TICK] && node->can_process())
            node->on_tick(delta);
    }
    _stepping = false;
}

void SceneTree::_frame_stage(double real_dt) {
    _stepping = true;
    _real_time += real_dt;
    double delta = real_dt * _slow_motion * _time_scale;
    const std::vector<NodeRef>& order = _order(Node::FRAME);
    for (size_t i = 0, n = order.size(); i < n; ++i) {
        Node* node = order[i].live();
        if (node && node->_tree == this && node->_takes_update[Node::FRAME] && node->can_process())
            node->on_frame(delta);
    }
    // By index over the count at the start: a tween made by a tween, or a timer by a timer, starts next
    // frame. The lists only grow meanwhile; finished entries go afterwards.
    for (size_t i = 0, n = _tweens.size(); i < n; ++i) _tweens[i]->advance(delta, _paused);
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
    for (size_t i = 0, n = _timers.size(); i < n; ++i) _timers[i].advance(delta, real_dt, _paused);
    std::erase_if(_timers, [](const Timer& t) { return t.is_done(); });
    _run_deferred();
    _free_queued();
    _stepping = false;
}

void SceneTree::call_deferred(std::function<void()> fn, Node* owner) {
    _deferred.push_back({std::move(fn), owner ? owner->ref() : NodeRef{}, owner != nullptr});
}

void SceneTree::_run_deferred() {
    _running_deferred.swap(_deferred);
    for (Deferred& d : _running_deferred) {
        if (d.has_owner && !d.owner.live()) continue;
        if (d.fn) d.fn();
    }
    _running_deferred.clear();
}

void SceneTree::_free_queued() {
    // Freeing may run exit hooks that queue more nodes; those are freed in the same pass.
    for (size_t i = 0; i < _free_queue.size(); ++i) {
        Node* node = _free_queue[i].existing();
        if (!node || node->_tree != this || !node->_parent) continue;
        node->_parent->remove_child(node);
    }
    _free_queue.clear();
}

uint64_t SceneTree::create_timer(double seconds, std::function<void()> fn, Node* owner, Timer::Clock clock,
                                 Node::ProcessMode mode) {
    uint64_t id = ++_last_timer_id;
    _timers.emplace_back(id, seconds, std::move(fn), owner, clock, mode);
    return id;
}

bool SceneTree::cancel_timer(uint64_t id) {
    for (Timer& t : _timers) {
        if (t.id() == id && !t.is_done()) {
            t.cancel();
            return true;
        }
    }
    return false;
}

std::shared_ptr<Tween> SceneTree::create_tween(Node* bound) {
    _tweens.push_back(std::make_shared<Tween>(bound));
    return _tweens.back();
}

int SceneTree::tween_count() const {
    return static_cast<int>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return t->is_valid(); }));
}

int SceneTree::timer_count() const {
    return static_cast<int>(
        std::count_if(_timers.begin(), _timers.end(), [](const Timer& t) { return !t.is_done(); }));
}

} // namespace plat
