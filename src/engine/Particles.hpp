#pragma once
#include "engine/Component.hpp"
#include "engine/Material.hpp"
#include "engine/Math.hpp"
#include "engine/Runtime.hpp"
#include "engine/Sprite.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One live particle, in world units on the scene plane.
struct Particle {
    Vec3 position;
    Vec2 velocity;
    float age = 0, lifetime = 1;
    float size = 0.3f;  // width at birth
    float rotation = 0; // degrees about z
    float spin = 0;     // degrees per second
    Color color;
};

// A burst of small sprites (stars, confetti, sparkles). play() throws `count`
// particles out from the object's world position; after that they fly on
// their own in world space, so moving the object does not drag them along.
// Field names are the scene-file keys.
class ParticleSystem : public Component {
public:
    int count = 20;                 // particles per burst
    Vec2 lifetime{0.8f, 1.2f};      // seconds, drawn per particle
    Vec2 speed{2, 4};               // world units per second
    float gravity = 0;              // pull downwards, world units per second squared
    float drag = 0;                 // share of speed lost per second
    Vec2 size{0.3f, 0.5f};          // width at birth
    float aspect = 1;               // height / width of each sprite
    float endSize = 0.4f;           // size at death, as a share of the birth size
    std::vector<Color> startColors; // one picked per particle; white when empty
    std::string sprite = "star_particle";
    float direction = 90; // degrees, 0 = right, 90 = up
    float spread = 360;   // degrees around `direction`
    float radius = 0;     // birth points lie within this distance of the centre
    Vec2 spin{-180, 180}; // degrees per second
    bool fade = true;     // alpha falls to 0 over the last part of life
    bool looping = false; // keep emitting `rate` a second after the burst
    float rate = 10;
    bool playOnAwake = false;
    bool unscaledTime = false; // keeps moving while the game is paused
    int maxParticles = 400;
    MaterialPtr material = std::make_shared<Material>(); // its colour tints every particle
    SortingLayer sortingLayer = SortingLayer::Top;
    int sortingOrder = 50;

    // Bursts here and in every particle system below this object.
    void play();
    void playOwn();
    // Ends emission; live particles run out their life.
    void stop();
    void clear();
    bool isEmitting() const { return emitting_; }
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void awake() override;
    void start() override;

    // One step of the simulation; the particle frame system calls it.
    void simulate(float dt);

private:
    void spawn(Vec3 centre);
    std::vector<Particle> particles_;
    float pending_ = 0; // fraction of a particle owed by `rate`
    bool emitting_ = false;
};

// What a renderer needs to draw one particle: a tinted sprite.
struct ParticleSprite {
    std::string_view sprite; // art name; valid while the effect lives
    Vec3 position;
    Vec2 size;      // world units
    float rotation; // degrees about z
    Color color;    // tint with alpha
    SortingLayer sortingLayer;
    int sortingOrder;
};

// Every live particle of every effect that is active in the hierarchy, in
// the order of their effects, oldest first within an effect.
std::vector<ParticleSprite> collectParticleSprites(Runtime& runtime);

// Steps every particle system after the tweens. The runtime installs it.
class ParticleSimulation : public FrameSystem {
public:
    void tick(Runtime& runtime, float scaledDelta) override;
    void track(const ParticleSystem& system);
    // Live systems, the ones on destroyed objects dropped.
    std::vector<ParticleSystem*> systems(Runtime& runtime);

private:
    std::vector<ObjectId> objects_;
};

} // namespace eng
