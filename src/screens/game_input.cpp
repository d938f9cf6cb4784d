/*
 * Offers an event to the settings first and, if they decline it, to the camera of a match that is
 * not a demo.
 */
#include "screens/game_input.h"

#include "game/camera_rig.h"
#include "game/match.h"
#include "services/settings.h"

bool GameInput::handle(const plat::InputEvent& event) {
    if (Settings* settings = Settings::instance(); settings && settings->handle_input(event)) return true;
    Match* match = Match::instance;
    if (match && !match->demo && match->camera) return match->camera->handle_input(event);
    return false;
}
