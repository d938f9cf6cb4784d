#pragma once

#include "platform/math/math.h"
#include "platform/scene/node_3d.h"

class Arena;
class Combatant;
class Egg;
class Unit;

// A fake egg the illusion rune sets beside its team's real egg. It looks like the real egg to the rival
// team, bursts when grabbed, struck twice or dispelled, and stuns and reveals whoever grabs it. The
// owners see a mark under it. It has no network identity: a LAN client makes and frees decoys from the
// egg row.
class Decoy : public plat::Node3D {
public:
    Decoy() : plat::Node3D("Decoy") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    Egg* egg = nullptr;

    void setup(Egg* real_egg, plat::Vec3 position);
    // Bursts once; a grabber is stunned for 1.6 s and revealed for 6 s. Later calls do nothing.
    void pop(Unit* grabber);
    // A blow of another team counts; the second pops it. Blows of the egg's own team are refused.
    bool on_struck(Combatant* striker, float damage);

    int hits() const { return _hits; }
    plat::Node3D* pivot() const { return _pivot; }
    bool has_mark() const { return _mark != nullptr; }

    void on_frame(double delta) override;

private:
    int _hits = 0;
    float _t = 0.0f;
    plat::Node3D* _pivot = nullptr;
    plat::Node3D* _mark = nullptr;
};
