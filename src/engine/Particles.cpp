/*
 * Runs bursts of small sprites from launch to drawing. Systems register with the runtime's
 * simulation when they wake or are played, and playing spawns particles at the object's position
 * of that moment. Each tick steps the tracked systems that are active: particles age and move,
 * expired ones go, then looping emission adds new ones. Drawing data is collected from the same
 * tracked list, so a system missing from it is neither moved nor drawn.
 */
#include "engine/Particles.hpp"

#include "engine/Registry.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// The runtime installs the simulation, so systems never change during a frame.
static void track(ParticleSystem& p) {
    // Does nothing when no simulation is installed.
    if (auto* s = p.runtime().system<ParticleSimulation>()) s->track(p);
}

void ParticleSystem::awake() { track(*this); }

void ParticleSystem::start() {
    if (playOnAwake) playOwn();
}

void ParticleSystem::play() {
    // Calls playOwn() on each, not play(), or a nested system would burst again for each system
    // above it.
    for (ParticleSystem* p : gameObject()->getComponentsInChildren<ParticleSystem>(true)) p->playOwn();
}

void ParticleSystem::playOwn() {
    // A system played before it woke (its object was hidden) still has to be stepped.
    track(*this);
    Vec3 centre = gameObject()->position();
    // Adds to particles still alive from an earlier burst, up to maxParticles.
    for (int i = 0; i < count; ++i) spawn(centre);
    // A one-shot system is no longer emitting once its burst is out, but isPlaying() stays true
    // while particles live.
    emitting_ = looping;
    pending_ = 0;
}

void ParticleSystem::stop() { emitting_ = false; }

void ParticleSystem::clear() {
    particles_.clear();
    pending_ = 0;
}

void ParticleSystem::spawn(Vec3 centre) {
    // At the limit the new particle is dropped and no random number is drawn. The order of the
    // draws below decides what a seeded run looks like.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Random& rnd = runtime().random();
    Particle p;
    // The spread is centred on the direction: direction 90 with spread 60 gives angles from 60 to
    // 120 degrees.
    float angle = (direction + rnd.range(-spread / 2, spread / 2)) * kDegToRad;
    float v = rnd.range(speed.x, speed.y);
    p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
    if (radius > 0) {
        // The square root spreads birth points evenly over the disc. A draw of 0.25 gives half the
        // radius, and that inner disc holds a quarter of the area; without the root, points would
        // crowd the centre.
        float a = rnd.range(0.0f, 360.0f) * kDegToRad, r = radius * std::sqrt(rnd.range(0.0f, 1.0f));
        centre = centre + Vec3{std::cos(a) * r, std::sin(a) * r, 0};
    }
    p.position = {centre.x, centre.y, 0};
    // The floor keeps the age / lifetime division in collectParticleSprites() away from zero.
    p.lifetime = std::max(0.01f, rnd.range(lifetime.x, lifetime.y));
    p.size = rnd.range(size.x, size.y);
    p.rotation = rnd.range(0.0f, 360.0f);
    p.spin = rnd.range(spin.x, spin.y);
    // The integer range excludes its upper end, so the size itself can be passed without running
    // past the last colour.
    if (!startColors.empty())
        p.color = startColors[static_cast<std::size_t>(rnd.range(0, static_cast<int>(startColors.size())))];
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        // With drag 2 and a step of 0.1 the speed is multiplied by 0.8. The floor at 0 stops a
        // long step or strong drag from turning the particle round.
        if (drag > 0) p.velocity = p.velocity * std::max(0.0f, 1 - drag * dt);
        p.position = p.position + Vec3{p.velocity.x * dt, p.velocity.y * dt, 0};
        p.rotation += p.spin * dt;
    }
    // Keeps the order of the survivors, so particles stay oldest first. Emission comes afterwards,
    // so new ones first age and move in the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_ && rate > 0) {
        // Carries the fraction between steps: rate 10 and a step of 0.25 owe 2.5, so two spawn and
        // 0.5 is kept; the next step reaches 3 and spawns three. Particles refused at the limit
        // are paid off too, so no backlog builds up.
        pending_ += rate * dt;
        Vec3 centre = gameObject()->position();
        while (pending_ >= 1) {
            pending_ -= 1;
            spawn(centre);
        }
    }
}

// Keeps object ids instead of pointers, so destroyed objects show up as failed lookups. One entry
// covers all systems on an object; a second would step them twice a tick.
void ParticleSimulation::track(const ParticleSystem& system) {
    ObjectId id = system.gameObject()->id();
    if (std::find(objects_.begin(), objects_.end(), id) == objects_.end()) objects_.push_back(id);
}

std::vector<ParticleSystem*> ParticleSimulation::systems(Runtime& rt) {
    // Must come first, as the loop below uses the result of findObject() without a null check.
    std::erase_if(objects_, [&](ObjectId id) { return rt.findObject(id) == nullptr; });
    std::vector<ParticleSystem*> out;
    for (ObjectId id : objects_)
        for (auto& c : rt.findObject(id)->components())
            if (auto* p = componentAs<ParticleSystem>(c.get())) out.push_back(p);
    return out;
}

void ParticleSimulation::tick(Runtime& rt, float scaledDelta) {
    for (ParticleSystem* p : systems(rt)) {
        // A hidden effect freezes, as it is not drawn either.
        if (!p->isActiveAndEnabled()) continue;
        p->simulate(p->unscaledTime ? rt.time().unscaledDeltaTime() : scaledDelta);
    }
}

std::vector<ParticleSprite> collectParticleSprites(Runtime& rt) {
    std::vector<ParticleSprite> out;
    auto* sim = rt.system<ParticleSimulation>();
    if (!sim) return out;
    for (ParticleSystem* s : sim->systems(rt)) {
        if (!s->isActiveAndEnabled()) continue;
        Color tint = s->material ? s->material->color : Color{};
        for (const Particle& p : s->particles()) {
            float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
            // Width runs from the birth size to endSize of it: size 0.5 and endSize 0.4 give 0.35
            // at half life.
            float w = p.size * lerp(1.0f, s->endSize, t);
            Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
            // Starts at full alpha at 60% of life and reaches 0 at its end; at 80% the factor is
            // 0.2 / 0.4, or one half.
            if (s->fade && t > 0.6f) c.a *= (1 - t) / 0.4f;
            out.push_back({s->sprite, p.position, {w, w * s->aspect}, p.rotation, c, s->sortingLayer, s->sortingOrder});
        }
    }
    return out;
}

static void readParticleMaterial(ParticleSystem& s, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) detail::typeMismatch(ctx, path, "a material object", j);
    // A fresh material is white, so leaving out "color" means no tint.
    auto m = std::make_shared<Material>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string p = path + "/" + key;
        if (key == "name") FieldCodec<std::string>::read(*it, m->name, ctx, p);
        else if (key == "color") FieldCodec<Color>::read(*it, m->color, ctx, p);
        else ctx.fail(p, "unknown particle material key (expected \"name\" or \"color\")");
    }
    s.material = std::move(m);
}

RW_COMPONENT(ParticleSystem) {
    t.field("count", &ParticleSystem::count)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("gravity", &ParticleSystem::gravity)
        .field("drag", &ParticleSystem::drag)
        .field("size", &ParticleSystem::size)
        .field("aspect", &ParticleSystem::aspect)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColors", &ParticleSystem::startColors)
        .custom("sprite", [](ParticleSystem& s, const Json& j, LoadContext& ctx,
                             const std::string& p) { readArtName(s.sprite, j, ctx, p); })
        .field("direction", &ParticleSystem::direction)
        .field("spread", &ParticleSystem::spread)
        .field("radius", &ParticleSystem::radius)
        .field("spin", &ParticleSystem::spin)
        .field("fade", &ParticleSystem::fade)
        .field("looping", &ParticleSystem::looping)
        .field("rate", &ParticleSystem::rate)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("unscaledTime", &ParticleSystem::unscaledTime)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .custom("material", readParticleMaterial)
        .field("sortingLayer", &ParticleSystem::sortingLayer)
        .field("sortingOrder", &ParticleSystem::sortingOrder)
        .method("Play", &ParticleSystem::play)
        .method("Stop", &ParticleSystem::stop);
}

} // namespace eng
