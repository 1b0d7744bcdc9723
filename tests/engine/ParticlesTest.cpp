/*
 * Runs particle effects in a bare runtime and checks their motion, lifetime, emission, draw list
 * and loading from content. Most tests build an Fx, adjust its effect, call play, step the runtime
 * by fixed frames and then read the particles directly. Speeds and lifetimes are drawn at random
 * from ranges, so the limits tested come from the ends of those ranges. Where two bursts are
 * compared, the seed has to be set before play.
 */
#include "engine/Particles.hpp"
#include "engine/SceneLoader.hpp"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A runtime with one effect among the keep-alive objects, woken.
struct Fx {
    Fx() {
        auto o = std::make_unique<eng::GameObject>(rt, "Fx");
        object = rt.scenes().keepAlive().adoptRoot(std::move(o));
        fx = object->addComponent<eng::ParticleSystem>();
        fx->count = 12;
        fx->lifetime = {0.5f, 1.0f};
        fx->speed = {2, 3};
        // The effect is woken by hand, after its fields are set.
        rt.awakeTree(*object);
        // A fixed seed makes each test draw the same burst on every run.
        rt.random().seed(5);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.step(kFrame);
    }
    // Owns the object and the effect through its keep-alive scene; the two pointers below only
    // borrow them and are good for as long as the runtime lives.
    eng::Runtime rt;
    eng::GameObject* object;
    eng::ParticleSystem* fx;
};

TEST(Particles, BurstStartsAtTheObjectThenFliesFreeAndRunsOut) {
    Fx f;
    f.object->setPosition({2, -1, 0});
    f.fx->play();
    ASSERT_EQ(f.fx->particles().size(), 12u);
    for (const auto& p : f.fx->particles()) EXPECT_EQ(p.position, (eng::Vec3{2, -1, 0}));

    f.frames(6);
    f.object->setPosition({-5, 0, 0}); // particles stay where they flew
    f.frames(1);
    for (const auto& p : f.fx->particles()) {
        float d = eng::distance(p.position, {2, -1, 0});
        EXPECT_GT(d, 0.2f);
        // Seven frames at the top speed of 3 cover 0.35 and at the lowest speed of 2 about 0.23,
        // which is why 0.2 is a safe lower limit. The distance is taken from the old position, as
        // the object has since moved away.
        EXPECT_LT(d, 3.0f * 7 * kFrame + 1e-4f);
    }
    // That makes 68 frames, about 1.13 seconds, longer than the longest lifetime of 1 second.
    f.frames(61);
    EXPECT_TRUE(f.fx->particles().empty());
    EXPECT_FALSE(f.fx->isPlaying());
}

TEST(Particles, StoppedTimeFreezesThemUnlessTheEffectRunsUnscaled) {
    for (bool unscaled : {false, true}) {
        Fx f;
        f.fx->unscaledTime = unscaled;
        f.fx->play();
        // With the scale at 0 the game's clock stands still, though each step still passes in a
        // full frame of real time.
        f.rt.time().timeScale = 0;
        f.frames(10);
        bool moved = false;
        for (const auto& p : f.fx->particles()) moved = moved || p.position != eng::Vec3{0, 0, 0};
        EXPECT_EQ(moved, unscaled);
    }
}

TEST(Particles, GravityPullsDownAndTheSameSeedGivesTheSameBurst) {
    auto run = [](std::uint64_t seed) {
        Fx f;
        f.fx->gravity = 10;
        f.fx->direction = 90;
        f.fx->spread = 0;
        // Replaces the seed set by Fx, and must come before play, which draws the burst.
        f.rt.random().seed(seed);
        f.fx->play();
        f.frames(30);
        std::vector<float> ys;
        for (const auto& p : f.fx->particles()) ys.push_back(p.velocity.y);
        return ys;
    };
    auto a = run(11), b = run(11), c = run(12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Thirty frames of gravity 10 take 5 off the upward speed, so even a start at 3 ends near -2.
    // The limit is 3 - 4.9 = -1.9, which leaves 0.1 for rounding.
    for (float vy : a) EXPECT_LT(vy, 3.0f - 10 * 0.49f);
}

TEST(Particles, PlayingAParentPlaysTheEffectsBelowIt) {
    Fx f;
    auto child = std::make_unique<eng::GameObject>(f.rt, "Sparkles");
    eng::GameObject* c = child.get();
    eng::TreeAccess::adopt(*f.object, std::move(child));
    auto* sparkles = c->addComponent<eng::ParticleSystem>();
    sparkles->count = 5;
    // The child was added after Fx woke its tree, so the tree is woken again to reach it.
    f.rt.awakeTree(*f.object);
    f.fx->play();
    EXPECT_EQ(sparkles->particles().size(), 5u);
    sparkles->playOwn();
    EXPECT_EQ(f.fx->particles().size(), 12u);
}

// One second at a rate of 30 gives about 30 particles, give or take one for rounding. Two more
// seconds would make 90, but the cap holds them at 50. A count of 0 leaves out the opening burst,
// and a lifetime of 10 seconds means none dies during the test.
TEST(Particles, LoopingEmitsAtItsRateUpToTheCap) {
    Fx f;
    f.fx->count = 0;
    f.fx->looping = true;
    f.fx->rate = 30;
    f.fx->lifetime = {10, 10};
    f.fx->maxParticles = 50;
    f.fx->play();
    f.frames(60);
    EXPECT_NEAR(static_cast<int>(f.fx->particles().size()), 30, 1);
    f.frames(120);
    EXPECT_EQ(f.fx->particles().size(), 50u);
    f.fx->stop();
    EXPECT_FALSE(f.fx->isEmitting());
}

TEST(Particles, RendererListHasTintedSpritesOfShownEffectsOnly) {
    Fx f;
    f.fx->sprite = "confetti_particle";
    f.fx->startColors = {{1, 0, 0, 1}};
    f.fx->material->color = {1, 1, 1, 0.5f};
    f.fx->aspect = 0.5f;
    f.fx->size = {0.4f, 0.4f};
    f.fx->play();
    auto sprites = eng::collectParticleSprites(f.rt);
    ASSERT_EQ(sprites.size(), 12u);
    EXPECT_EQ(sprites[0].sprite, "confetti_particle");
    // The start colour is multiplied by the material's: alpha 1 times 0.5 gives 0.5.
    EXPECT_EQ(sprites[0].color, (eng::Color{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(sprites[0].size.x, 0.4f);
    // The height is the size times the aspect, 0.4 times 0.5.
    EXPECT_FLOAT_EQ(sprites[0].size.y, 0.2f);
    EXPECT_EQ(sprites[0].sortingLayer, eng::SortingLayer::Top);

    f.object->setActive(false);
    EXPECT_TRUE(eng::collectParticleSprites(f.rt).empty());
    // Two seconds would outlast every particle, whose longest life is 1 second, if time ran for a
    // hidden effect.
    f.frames(120);
    f.object->setActive(true);
    EXPECT_EQ(eng::collectParticleSprites(f.rt).size(), 12u) << "a hidden effect is frozen, not run down";
}

TEST(Particles, ContentNamesItsArtAndMaterial) {
    eng::RuntimeConfig shipped;
    shipped.contentDir = RW_CONTENT_DIR;
    eng::Runtime rt(shipped);
    // Wraps the given fields in a scene with one effect, so the cases differ in those fields
    // alone.
    auto scene = [&](const std::string& fields) {
        return R"({"format": 1, "objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", )" + fields +
               "}]}]}";
    };
    auto ok = eng::SceneLoader::parseScene(
        rt, scene(R"("sprite": "star_particle", "startColors": ["#ff0000"], "material": {"color": "#ffffff80"})"),
        "fx.json", "fx", 0);
    auto* p = ok->findPath("Fx")->getComponent<eng::ParticleSystem>();
    EXPECT_EQ(p->startColors.size(), 1u);
    // The last two hex digits are the alpha: 0x80 is 128 of 255, about 0.502.
    EXPECT_NEAR(p->material->color.a, 0.5f, 0.01f);
    EXPECT_THROW(eng::SceneLoader::parseScene(rt, scene(R"("sprite": "no_such_art")"), "fx.json", "fx", 0),
                 eng::ContentError);
    EXPECT_THROW(eng::SceneLoader::parseScene(rt, scene(R"("material": {"shader": "x"})"), "fx.json", "fx", 0),
                 eng::ContentError);
}

} // namespace
