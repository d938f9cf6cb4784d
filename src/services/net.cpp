#include "services/net.h"

Net::Net() : Node("Net") {
    set_process_mode(ProcessMode::ALWAYS);
}

void Net::capture(plat::Array event) {
    if (_role != Role::HOST || !_in_match || local_fx || event.empty()) return;
    if (_events.size() >= MAX_QUEUED_EVENTS) return;
    _events.push_back(std::move(event));
}

plat::Array Net::take_events() {
    plat::Array out;
    out.swap(_events);
    return out;
}

void Net::set_role(Role role, int my_id) {
    if (role == Role::NONE) {
        _in_match = false;
        _events.clear();
        my_id = HOST_ID;
    }
    _role = role;
    _my_id = my_id;
}

void Net::set_in_match(bool in_match) {
    if (in_match && !_in_match) _events.clear();
    _in_match = in_match;
}
