#pragma once

#include <array>
#include <string>

#include "platform/core/translation.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"

class Match;

// Covers the screen while the local player is dead: a dark vignette, "Besiegt!", a ring that fills up
// to the return, where the player comes back, a tip, and a button that picks the respawn place among the
// castle and the team's outposts.
class RespawnOverlay : public plat::Control {
public:
    static constexpr float FADE_RATE = 4.0f;
    static constexpr std::array<const char*, 11> TIPS = {
        N_("Werft das Ei einem gesunden Mitstreiter zu, bevor der Träger fällt."),
        N_("Splitter aus den Quellen laden euer Ei auf – bei 100 % schlüpft ein Drachenjunges."),
        N_("Unter Beschuss kann kein Tüftler das Tor reparieren. Erst die Angreifer vertreiben!"),
        N_("Eine Frostnova löscht Feuerrunen, ein Flammenring taut eingefrorene Freunde auf."),
        N_("Ein Schattenpuls lässt Illusions-Eier platzen."),
        N_("Nach dem Torbruch brauchen die Verteidiger länger zum Wiederbeleben – jetzt zuschlagen!"),
        N_("Ein gestohlenes Ei verliert Energie. Selbst ein gescheiterter Raub bremst den feindlichen Drachen."),
        N_("Verbesserte Waffenständer rüsten sofort alle Träger dieser Klasse auf."),
        N_("Am eigenen Außenposten kehrst du mit deiner alten Klasse zurück – mitten an die Front."),
        N_("Von Hügeln und Graten fliegen Pfeile und Zauber weiter."),
        N_("In Furten watest du langsamer – aber das Wasser löscht Feuer."),
    };

    RespawnOverlay();

    Match* m = nullptr;
    void show_for(float seconds);
    void hide_now() { _remaining = 0.0f; }
    void advance(float delta);

    float remaining() const { return _remaining; }
    float total() const { return _total; }
    float level() const { return _level; }
    int tip() const { return _tip; }
    // The whole seconds in the ring, never 0.
    int seconds_shown() const;
    // How far the ring is filled: empty at the start, full at the return.
    float ring_fill() const;
    // The button's text for the player's current choice.
    std::string choice_text() const;
    plat::Button* choice_button() const { return _button; }

    void on_frame(double delta) override;

protected:
    void on_draw() override;

private:
    float _remaining = 0.0f;
    float _total = 5.0f;
    float _level = 0.0f;
    int _tip = 0;
    plat::Button* _button = nullptr;
};
