#pragma once

#include <functional>

// The one place through which the rune menu, the pause menu and the results screen appear: at most one
// is open. Opening one pauses an offline match (a LAN match never pauses); closing always unpauses. The
// results screen is final: once it is in the slot nothing else opens and nothing closes it.
class ModalSlot {
public:
    enum class Kind { NONE, RUNES, PAUSE, END };

    struct Hooks {
        std::function<bool()> lan_match;         // a LAN match is running
        std::function<void(bool)> set_paused;    // pauses or unpauses the game
        std::function<void(const char*)> sound;  // an interface sound
        std::function<void(Kind)> opened;        // show the panel of that kind
        std::function<void()> closed;            // hide the rune and pause panels
    };

    explicit ModalSlot(Hooks hooks) : _hooks(std::move(hooks)) {}

    Kind kind() const { return _kind; }
    bool empty() const { return _kind == Kind::NONE; }

    // Ignored while the slot holds anything.
    bool open_runes();
    // Closes the rune or pause menu; the results screen stays.
    void close();
    // Closes the pause menu, or opens it when the slot is empty and the match has not ended.
    void toggle_pause(bool match_ended);
    // The "pause" action: closes the rune menu, toggles the pause menu, does nothing on the results.
    void pause_action(bool match_ended);
    // The results screen takes the slot for good, pausing nothing and playing no sound.
    void end();

private:
    void _open(Kind kind);

    Hooks _hooks;
    Kind _kind = Kind::NONE;
};
