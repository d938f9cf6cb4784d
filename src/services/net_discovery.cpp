// Finding games on the local network: beacons and queries by UDP broadcast, the list of hosts heard, the
// device's own LAN address, the join code and the join link.

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>

#include "platform/os/device.h"
#include "services/net.h"

using plat::Dict;
using plat::Value;

namespace {

// A view, not a copy: the text must outlive the span. A temporary passed within a send_to call
// lives until that call has returned.
std::span<const uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

int dots(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '.'));
}

// The second number of a dotted address, or -1.
int second_number(const std::string& address) {
    const size_t first = address.find('.');
    if (first == std::string::npos) return -1;
    int value = -1;
    const char* begin = address.data() + first + 1;
    std::from_chars(begin, address.data() + address.size(), value);
    return value;
}

bool is_private_172(const std::string& address) {
    const int second = second_number(address);
    return address.starts_with("172.") && second >= 16 && second <= 31;
}

// A whole number written with digits only, or -1.
int whole_number(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus sign and stops quietly at the first other character, so "-5" and
    // "12a" are refused here; a number too large for int arrives as an error.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return -1;
    return value;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded; none when an escape is broken.
std::optional<std::string> percent_decoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both hex digits must lie inside the text: "%41" decodes to "A", while "%4" makes the
        // whole text invalid.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hex_digit(text[i + 1]), low = hex_digit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(char(high * 16 + low));
        i += 2;
    }
    return out;
}

} // namespace

void Net::browse() {
    // Only a device without a role browses. Calling this again starts over with an empty host
    // list, because opening closes first.
    if (_role == Role::NONE) _open_discovery();
}

void Net::_open_discovery() {
    _close_discovery();
    _sender.open();
    _sender.set_broadcast(true);
    // A port another program (or a second copy of the game) holds leaves discovery deaf but sending.
    _listener.open();
    // The role picks the port, so it must be set before discovery opens: a host hears queries,
    // everyone else hears beacons.
    if (!_listener.bind(_role == Role::HOST ? wiring.query_port : wiring.beacon_port)) _listener.close();
    // A countdown of zero makes the next step broadcast at once instead of after a full interval.
    _broadcast_in = 0.0;
}

void Net::_close_discovery() {
    _sender.close();
    _listener.close();
    hosts.clear();
    _answered.clear();
}

void Net::_step_discovery(double delta) {
    if (!_sender.is_open()) return;
    _broadcast_in -= delta;
    if (_broadcast_in <= 0.0) {
        _broadcast_in = BROADCAST_EVERY;
        if (_role == Role::HOST) {
            _broadcast(_beacon(), wiring.beacon_port);
        } else if (_role == Role::NONE) {
            _broadcast(std::string(MAGIC) + "?", wiring.query_port);
        }
    }
    // The cap bounds one frame's work; what remains waits for the next frame. The listener is
    // checked each round because it may have failed to bind, or a handler of hosts_changed may
    // close it.
    for (int i = 0; i < MAX_DATAGRAMS_PER_FRAME && _listener.is_open(); ++i) {
        std::optional<plat::Datagram> datagram = _listener.recv_from();
        if (!datagram) break;
        on_datagram(*datagram);
    }
    bool removed = false;
    // Walking backwards by index keeps the remaining positions valid, since an erase shifts only
    // entries already visited.
    for (size_t i = hosts.size(); i-- > 0;) {
        const auto& [address, entry] = *(hosts.begin() + std::ptrdiff_t(i));
        // A host last heard at 10.0 stays listed through 14.0, so with a beacon every second a few
        // lost datagrams do not make it vanish.
        if (_clock - entry.as_dict().get("seen", 0.0).as_float() <= HOST_TIMEOUT) continue;
        hosts.erase(Value(address));
        removed = true;
    }
    // Emitted once and after the loop, so a handler that touches hosts cannot disturb the walk.
    if (removed) hosts_changed.emit();
    // Forgetting an address here is what allows it to be answered again.
    std::erase_if(_answered, [this](const auto& entry) { return _clock - entry.second >= QUERY_ANSWER_GAP; });
}

void Net::_broadcast(const std::string& text, uint16_t port) {
    const std::vector<std::string> targets =
        wiring.broadcast_override.empty() ? broadcast_targets() : wiring.broadcast_override;
    for (const std::string& target : targets) _sender.send_to(target, port, bytes_of(text));
}

std::string Net::_beacon() const {
    std::string name = clean_name(player_name);
    // The bar separates the fields: a name "A|B" left as it is would put "B" where the reader
    // expects the player count.
    std::replace(name.begin(), name.end(), '|', ' ');
    return std::string(MAGIC) + "|" + name + "|" + std::to_string(players.size()) + "|" +
           (_in_match ? "1" : "0");
}

void Net::on_datagram(const plat::Datagram& datagram) {
    if (!_sender.is_open() || datagram.data.size() > MAX_DISCOVERY_DATAGRAM) return;
    const std::string text(datagram.data.begin(), datagram.data.end());
    if (!plat::is_valid_utf8(text)) return;
    // A query must match exactly, and only a host reacts to it; beacons matter only to a device
    // without a role. A client ignores both.
    if (_role == Role::HOST && text == std::string(MAGIC) + "?") {
        _answer_query(datagram.address);
    } else if (_role == Role::NONE && text.starts_with(std::string(MAGIC) + "|")) {
        _hear_beacon(text, datagram.address);
    }
}

void Net::_answer_query(const std::string& address) {
    // One answer per asker and half second, so that a flood of queries (or of forged senders) cannot make
    // the host send much.
    if (_answered.count(address) || _answered.size() >= MAX_QUERY_SOURCES) return;
    _answered[address] = _clock;
    // The answer goes to the beacon port, where a browsing device listens, and not to the port the
    // query came from.
    _sender.send_to(address, wiring.beacon_port, bytes_of(_beacon()));
}

void Net::_hear_beacon(const std::string& text, const std::string& address) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t bar = text.find('|', start);
        // For the last field bar is npos, and substr cuts the oversized length at the end of the
        // text.
        parts.emplace_back(std::string_view(text).substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (parts.size() < 4) return;
    const Value key(address);
    // A full list still refreshes hosts it already holds; only new addresses are turned away.
    if (!hosts.has(key) && hosts.size() >= MAX_HOSTS) return;
    const int count = whole_number(parts[2]);
    const Dict heard{{"name", clean_name(std::string(parts[1]))},
                     {"players", std::clamp(count, 0, MAX_PLAYERS)},
                     {"busy", parts[3] == "1"}};
    const Value* before = hosts.find(key);
    bool changed = before == nullptr;
    if (before) {
        // The time heard is left out of the comparison, so a repeated identical beacon keeps the
        // host alive without emitting hosts_changed.
        for (const char* field : {"name", "players", "busy"}) {
            changed = changed || before->as_dict().get(field, {}) != heard.get(field, {});
        }
    }
    Dict entry = heard;
    entry["seen"] = _clock;
    hosts[key] = std::move(entry);
    if (changed) hosts_changed.emit();
}

std::string Net::local_ip() const {
    const std::vector<std::string> all = wiring.addresses ? wiring.addresses() : std::vector<std::string>{};
    for (const std::string& a : all) {
        if (a.starts_with("192.168.")) return a;
    }
    for (const std::string& a : all) {
        if (a.starts_with("10.") || is_private_172(a)) return a;
    }
    return "";
}

std::vector<std::string> Net::local_ips() const {
    const std::vector<std::string> all = wiring.addresses ? wiring.addresses() : std::vector<std::string>{};
    std::vector<std::string> out;
    for (const std::string& a : all) {
        if (dots(a) == 3 && (a.starts_with("192.168.") || a.starts_with("10."))) out.push_back(a);
    }
    if (!out.empty()) return out;
    // Addresses starting with 172. count only when the first pass found nothing.
    for (const std::string& a : all) {
        if (a.starts_with("172.")) out.push_back(a);
    }
    return out;
}

std::vector<std::string> Net::broadcast_targets() const {
    std::vector<std::string> out{"255.255.255.255"};
    for (const std::string& a : local_ips()) out.push_back(a.substr(0, a.rfind('.')) + ".255");
    return out;
}

std::string Net::join_code() const {
    const std::string ip = local_ip();
    return ip.empty() ? "" : ip.substr(ip.rfind('.') + 1);
}

std::string Net::resolve_address(const std::string& text) const {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const std::string trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (trimmed.size() <= 3 && whole_number(trimmed) >= 0) {
        // A join code: the last number of an address on this device's network.
        const int code = whole_number(trimmed);
        const std::string ip = local_ip();
        if (ip.empty() || code < 1 || code > 254) return "";
        return ip.substr(0, ip.rfind('.')) + "." + std::to_string(code);
    }
    return plat::is_host_ipv4(trimmed) ? trimmed : "";
}

std::string Net::join_link() const {
    const std::string ip = local_ip();
    return ip.empty() ? "" : std::string(LINK_PREFIX) + ip;
}

std::string Net::parse_link(const std::string& uri) {
    if (!uri.starts_with(LINK_PREFIX)) return "";
    std::string_view rest = std::string_view(uri).substr(LINK_PREFIX.size());
    if (rest.ends_with('/')) rest.remove_suffix(1);
    // Decoding comes before the address check, so that the check sees the characters that will be
    // used.
    const std::optional<std::string> address = percent_decoded(rest);
    return address && plat::is_host_ipv4(*address) ? *address : "";
}

void Net::read_link(plat::Device& device) {
    const std::string link = device.pending_link();
    if (link.empty()) return;
    device.clear_pending_link(); // taken once, also when it holds no address
    const std::string address = parse_link(link);
    if (address.empty()) return;
    // Stored before the signal, so its handlers can already read the address.
    pending_join = address;
    join_link_opened.emit();
}
