/*
 * Forwards each game request to the service that handles it, looking the instance up anew on every
 * call and keeping no pointer between calls. A service may therefore appear or go away during the
 * run without the bridge being told. Commands are dropped while their service is absent, and
 * queries answer with a fallback, so game code needs no null checks of its own. Sound goes to
 * Audio, effects to Fx, options and vibration to Settings, progress to Profile, LAN traffic to
 * Net, and the pending match configuration comes from Router.
 */
#include "game/service_bridge.h"

#include "services/audio.h"
#include "services/fx.h"
#include "services/net.h"
#include "services/profile.h"
#include "services/router.h"
#include "services/settings.h"

void ServiceBridge::play(const std::string& name, float db, float pitch_var) {
    if (Audio* a = Audio::instance()) a->play(name, db, pitch_var);
}
void ServiceBridge::play_at(const std::string& name, Vec3 pos, float db, float pitch_var, float pitch) {
    if (Audio* a = Audio::instance()) a->play_at(name, pos, db, pitch_var, pitch);
}
void ServiceBridge::play_music(const std::string& track, float fade) {
    if (Audio* a = Audio::instance()) a->play_music(track, fade);
}
void ServiceBridge::stop_music(float fade) {
    if (Audio* a = Audio::instance()) a->stop_music(fade);
}
void ServiceBridge::set_world_muted(bool muted) {
    // A plain field write, not a call: the value lasts until the next write, and a mute requested
    // while Audio is absent is not remembered for later.
    if (Audio* a = Audio::instance()) a->world_muted = muted;
}
void ServiceBridge::duck_music(float duration) {
    if (Audio* a = Audio::instance()) a->duck_music(duration);
}

void ServiceBridge::fx_burst(Vec3 pos, Color color, int amount, float speed, Vec3 dir) {
    if (Fx* f = Fx::instance()) f->burst(pos, color, amount, speed, dir);
}
void ServiceBridge::fx_puff(Vec3 pos, Color color) {
    if (Fx* f = Fx::instance()) f->puff(pos, color);
}
void ServiceBridge::fx_splat(Vec3 pos, float size) {
    if (Fx* f = Fx::instance()) f->splat(pos, size);
}
void ServiceBridge::fx_splash(Vec3 pos) {
    if (Fx* f = Fx::instance()) f->splash(pos);
}
void ServiceBridge::fx_fire(Vec3 pos) {
    if (Fx* f = Fx::instance()) f->fire(pos);
}
void ServiceBridge::fx_frost(Vec3 pos) {
    if (Fx* f = Fx::instance()) f->frost(pos);
}
void ServiceBridge::fx_heal(Vec3 pos, Color color) {
    if (Fx* f = Fx::instance()) f->heal(pos, color);
}
void ServiceBridge::fx_magic(Vec3 pos, Color color) {
    if (Fx* f = Fx::instance()) f->magic(pos, color);
}
void ServiceBridge::fx_confetti(Vec3 pos) {
    if (Fx* f = Fx::instance()) f->confetti(pos);
}
void ServiceBridge::fx_hit(Vec3 pos, Color team_color, Vec3 dir) {
    if (Fx* f = Fx::instance()) f->hit(pos, team_color, dir);
}
void ServiceBridge::fx_explosion(Vec3 pos, float radius) {
    if (Fx* f = Fx::instance()) f->explosion(pos, radius);
}
void ServiceBridge::fx_ring(Vec3 pos, float radius, Color color, float duration) {
    if (Fx* f = Fx::instance()) f->ring(pos, radius, color, duration);
}
void ServiceBridge::fx_text(Vec3 pos, const std::string& message, Color color, float size) {
    if (Fx* f = Fx::instance()) f->text(pos, message, color, size);
}
void ServiceBridge::fx_clear() {
    if (Fx* f = Fx::instance()) f->clear();
}

// As with the other commands, nothing is queued: a map handed over before Fx exists has to be
// handed over again afterwards.
void ServiceBridge::fx_set_ground(const std::shared_ptr<const MapData>& map) {
    if (Fx* f = Fx::instance()) f->set_ground(map);
}

void ServiceBridge::buzz(int msec) {
    if (Settings* s = Settings::instance()) s->buzz(msec);
}
bool ServiceBridge::damage_numbers() const {
    const Settings* s = Settings::instance();
    // Without settings this and shadows() answer true, while is_light() answers false, so the full
    // presentation is the default.
    return s ? s->damage_numbers : true;
}
bool ServiceBridge::is_light() const {
    const Settings* s = Settings::instance();
    return s && s->is_light();
}
bool ServiceBridge::shadows() const {
    const Settings* s = Settings::instance();
    return s ? s->shadows : true;
}
float ServiceBridge::camera_zoom() const {
    const Settings* s = Settings::instance();
    // The qualified name calls the base class's own version directly. A bare camera_zoom() would
    // dispatch back to this override and recurse without end; screen_shake() and quality() rely on
    // the same form.
    return s ? float(s->camera_zoom) : GameServices::camera_zoom();
}
float ServiceBridge::screen_shake() const {
    const Settings* s = Settings::instance();
    return s ? float(s->screen_shake) : GameServices::screen_shake();
}
std::string ServiceBridge::player_name() const {
    const Settings* s = Settings::instance();
    return s ? s->player_name : std::string();
}
int ServiceBridge::quality() const {
    const Settings* s = Settings::instance();
    return s ? s->quality : GameServices::quality();
}
plat::Value ServiceBridge::option(const std::string& key) const {
    const Settings* s = Settings::instance();
    // Without settings the caller gets a default-constructed Value, so it has to check the type or
    // supply its own default before using the result.
    return s ? s->get_option(key) : plat::Value();
}
void ServiceBridge::set_option(const std::string& key, const plat::Value& value) {
    if (Settings* s = Settings::instance()) s->set_option(key, value);
}

void ServiceBridge::unlock(const std::string& achievement) {
    if (Profile* p = Profile::instance()) p->unlock(achievement);
}
void ServiceBridge::note_class(Defs::Cls cls) {
    if (Profile* p = Profile::instance()) p->note_class(cls);
}
int ServiceBridge::skin() const {
    const Profile* p = Profile::instance();
    // Zero here can mean either a stored skin of 0 or no profile; chapter_stars() has the same
    // double meaning.
    return p ? p->skin : 0;
}
void ServiceBridge::record_match(const plat::Dict& record) {
    if (Profile* p = Profile::instance()) p->record_match(record);
}
void ServiceBridge::complete_chapter(int chapter, int stars) {
    if (Profile* p = Profile::instance()) p->complete_chapter(chapter, stars);
}
int ServiceBridge::chapter_stars(int chapter) const {
    const Profile* p = Profile::instance();
    return p ? p->chapter_stars(chapter) : 0;
}
void ServiceBridge::add_stat(const std::string& key, double amount) {
    if (Profile* p = Profile::instance()) p->add_stat(key, amount);
}

// With no Net, this and the host and client queries all answer false. Offline play is thus neither
// host nor client, and "not a client" must not be read as "is the host".
bool ServiceBridge::net_in_match() const {
    const Net* n = Net::instance();
    return n && n->in_match();
}
bool ServiceBridge::net_is_host() const {
    const Net* n = Net::instance();
    return n && n->is_host();
}
bool ServiceBridge::net_is_client() const {
    const Net* n = Net::instance();
    return n && n->is_client();
}
int ServiceBridge::net_my_id() const {
    const Net* n = Net::instance();
    // The fallback is 1, so an id of 1 alone does not prove that a network session exists; ask
    // net_in_match() for that.
    return n ? n->my_id() : 1;
}
void ServiceBridge::net_capture(const plat::Array& event) {
    if (Net* n = Net::instance()) n->capture(event);
}
// Swaps the flag and returns the old value, so that a caller can restore it: keep the result of
// net_set_local_fx(false), do the work, then pass that result back in. Nested uses unwind
// correctly this way. Without Net it returns false, and the restoring call does nothing either.
bool ServiceBridge::net_set_local_fx(bool on) {
    Net* n = Net::instance();
    if (!n) return false;
    bool was = n->local_fx;
    n->local_fx = on;
    return was;
}
void ServiceBridge::net_send_action(const std::string& kind, const plat::Value& arg) {
    if (Net* n = Net::instance()) n->send_action(kind, arg);
}
void ServiceBridge::net_tell(int peer, const std::string& kind, const plat::Value& arg) {
    if (Net* n = Net::instance()) n->tell(peer, kind, arg);
}
plat::Array ServiceBridge::net_roster() const {
    const Net* n = Net::instance();
    return n ? n->roster : plat::Array{};
}

void ServiceBridge::net_send_snapshot(const plat::Array& snapshot) {
    if (Net* n = Net::instance()) n->send_snapshot(snapshot);
}
void ServiceBridge::net_send_input(const plat::Array& input) {
    if (Net* n = Net::instance()) n->send_input(input);
}
void ServiceBridge::net_clear_events() {
    // The taken events are discarded on purpose; nothing here handles them.
    if (Net* n = Net::instance()) n->take_events();
}
void ServiceBridge::net_set_match(NetMatchLink* link) {
    if (Net* n = Net::instance()) n->set_match(link);
}
void ServiceBridge::net_unset_match(NetMatchLink* link) {
    Net* n = Net::instance();
    // Clears the link only if it is still the caller's. If match A registers, then match B, and A
    // is torn down last, A's call finds B's link and leaves it; an unconditional reset would cut B
    // off from the network.
    if (n && n->match_link() == link) n->set_match(nullptr);
}

std::optional<MatchConfig> ServiceBridge::take_config() {
    Router* router = Router::instance();
    // An empty result covers both a missing router and a router with no configuration to give, and
    // the caller cannot tell them apart.
    return router ? router->take_config() : std::nullopt;
}
