/*
 * Tests smoke particles. Particle::update moves, slows, grows and fades one puff and says whether
 * it lives on. ParticleSystem removes a dead puff by moving the last puff into its slot and counts
 * its updates. Game::smokeStep advances one player's system and, when its emission rule fires,
 * forms a puff at the car's exhaust from a fixed sequence of six random draws. ScriptedRandom
 * installs a generator that plays a list back from global state, so each test controls and counts
 * every draw.
 */
#include "core/Random.h"
#include "race/Game.h"
#include "race/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Plays back a list of generator outputs (repeating the last) and counts draws.
std::vector<int> script;
// Reset to 0 by each ScriptedRandom; counts every call to scripted.
size_t drawn = 0;

int scripted()
{
    // The index is clamped to the last element, so a short script repeats its final value for any
    // further draws.
    const int v = script[std::min(drawn, script.size() - 1)];
    ++drawn;
    return v;
}

struct ScriptedRandom {
    explicit ScriptedRandom(std::vector<int> values)
    {
        script = std::move(values);
        drawn = 0;
        // The script and the counter are globals, so only one ScriptedRandom should be live at a
        // time; the destructor hands nullptr to setRandomSource.
        setRandomSource(scripted);
    }
    ~ScriptedRandom() { setRandomSource(nullptr); }
};

// Size 0.04, growth 0.3, life 0.5 and fade 0.6, the values the smoke step's puffs use.
Particle puff(float px, float py, float pz, float vx, float vy, float vz)
{
    Particle p;
    p.position[0] = px;
    p.position[1] = py;
    p.position[2] = pz;
    p.velocity[0] = vx;
    p.velocity[1] = vy;
    p.velocity[2] = vz;
    p.size = 0.04f;
    p.growth = 0.3f;
    p.life = 0.5f;
    p.fade = 0.6f;
    return p;
}

TEST(Particle, UpdateTable)
{
    struct Case {
        const char* name;
        Particle in;
        float dt;
        float position[3];
        float velocity[3];
        float size;
        float life;
        bool alive;
    } const cases[] = {
        // Moves by dt x velocity, then slows by dt along its direction.
        {"moving along x", puff(0, 1, 0, 2, 0, 0), 0.5f, {1, 1, 0}, {1.5f, 0, 0}, 0.19f, 0.2f, true},
        {"moving along -y", puff(0, 1, 0, 0, -0.6f, 0.8f), 0.1f, {0, 0.94f, 0.08f},
         {0, -0.54f, 0.72f}, 0.07f, 0.44f, true},
        // A standing puff takes (0, 0, 1) as its direction and drifts along -z.
        {"standing", puff(0, 1, 0, 0, 0, 0), 0.5f, {0, 1, 0}, {0, 0, -0.5f}, 0.19f, 0.2f, true},
        // Never below its own size above the ground.
        {"lifted by its size", puff(0, 0.05f, 0, 0, -1, 0), 0.1f, {0, 0.07f, 0}, {0, -0.9f, 0},
         0.07f, 0.44f, true},
        {"fades out exactly", puff(0, 1, 0, 1, 0, 0), 1.0f, {1, 1, 0}, {0, 0, 0}, 0.34f, -0.1f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Particle p = c.in;
        EXPECT_EQ(p.update(c.dt), c.alive);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(p.position[i], c.position[i], 1e-6f) << i;
            EXPECT_NEAR(p.velocity[i], c.velocity[i], 1e-6f) << i;
        }
        EXPECT_NEAR(p.size, c.size, 1e-6f);
        EXPECT_NEAR(p.life, c.life, 1e-6f);
    }
    Particle last = puff(0, 1, 0, 0, 0, 0);
    last.fade = 1.0f;
    // The life ends at exactly 0 and the puff counts as dead, so living needs a life above 0.
    EXPECT_FALSE(last.update(0.5f));  // life 0 is dead
}

TEST(ParticleSystem, DeadPuffsTakeTheLastOneAndEveryUpdateCounts)
{
    ParticleSystem system;
    system.init();
    EXPECT_TRUE(system.particles.empty());
    EXPECT_GE(system.particles.capacity(), 50u);

    // Lives of 0.001 drop below 0 after one 0.01 step at fade 0.6, so puffs 1 and 3 die.
    const float lives[5] = {0.5f, 0.001f, 0.5f, 0.001f, 0.4f};
    for (int i = 0; i < 5; ++i) {
        Particle p = puff(float(i), 1, 0, 0, 0, 0);
        p.life = lives[i];
        system.add(p);
    }
    system.update(0.01f);
    // Puff 1 died and puff 4 took its slot; puff 3 died at the end.
    ASSERT_EQ(system.particles.size(), 3u);
    EXPECT_EQ(system.particles[0].position[0], 0.0f);
    // The order [0, 4, 2] shows removal swaps the last puff into the freed slot and pops. Puff 3
    // was last by then and was simply popped.
    EXPECT_EQ(system.particles[1].position[0], 4.0f);
    EXPECT_EQ(system.particles[2].position[0], 2.0f);
    // The moved puff was advanced once like the others.
    for (const Particle& p : system.particles)
        EXPECT_NEAR(p.velocity[2], -0.01f, 1e-7f);
    EXPECT_EQ(system.updates, 1u);
    system.update(0.01f);
    EXPECT_EQ(system.updates, 2u);

    ParticleSystem empty;
    // updates counts calls even on a system that was never initialised and holds no puffs.
    empty.update(0.01f);
    EXPECT_EQ(empty.updates, 1u);
}

// One car on a Game without a loaded race: only what the smoke step reads.
class SmokeStep : public testing::Test {
protected:
    // One car body and one controller. Player 0 uses car definition 1, whose exhaust sits at (0.3,
    // 0.2, -2) and points along -z. There are four smoke systems, so players without a car still
    // have one.
    void SetUp() override
    {
        game = std::make_unique<Game>();
        game->smoke.resize(4);
        for (ParticleSystem& s : game->smoke)
            s.init();
        game->carBodies.resize(1);
        game->controllers.resize(1);
        game->carDefs.resize(2);
        game->playerCars[0] = 1;
        CarDef& car = game->carDefs[1];
        car.exhaustPoint[0] = 0.3f;
        car.exhaustPoint[1] = 0.2f;
        car.exhaustPoint[2] = -2.0f;
        car.exhaustDirection[0] = 0.0f;
        car.exhaustDirection[1] = 0.0f;
        car.exhaustDirection[2] = -1.0f;
    }

    ParticleSystem& system() { return game->smoke[0]; }

    std::unique_ptr<Game> game;
};

TEST_F(SmokeStep, DrivingEmitsOnEveryFifthUpdateAndDrawsSixNumbers)
{
    game->controllers[0].driving = 1;
    // Every draw is 32767, too high for the idling rule, so every puff here comes from the driving
    // rule.
    ScriptedRandom random({32767});
    std::vector<unsigned> emittedAt;
    std::vector<size_t> draws;
    for (int step = 0; step < 15; ++step) {
        const size_t before = system().particles.size();
        const size_t drawsBefore = drawn;
        game->smokeStep(0);
        draws.push_back(drawn - drawsBefore);
        if (system().particles.size() > before)
            emittedAt.push_back(system().updates);
    }
    // While driving, a puff appears when the update count reaches a multiple of 5.
    EXPECT_EQ(emittedAt, (std::vector<unsigned>{5, 10, 15}));
    // Each step takes one deciding draw, and each emitting step takes five more to form the puff.
    EXPECT_EQ(draws, (std::vector<size_t>{1, 1, 1, 1, 6, 1, 1, 1, 1, 6, 1, 1, 1, 1, 6}));
}

TEST_F(SmokeStep, IdlingEmitsOnlyOnLowDraws)
{
    struct Case {
        int r0;
        bool emits;
        size_t draws;
    } const cases[] = {{0, true, 6}, {3276, true, 6}, {3277, false, 1}, {32767, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r0);
        system().init();
        system().updates = 4;  // the driving rule would emit here
        ScriptedRandom random({c.r0, 0});
        game->smokeStep(0);
        EXPECT_EQ(system().particles.size(), c.emits ? 1u : 0u);
        EXPECT_EQ(drawn, c.draws);
    }
}

TEST_F(SmokeStep, PuffIsFormedFromTheDrawsInOrder)
{
    struct Case {
        bool driving;
        float speed, life, fade;
    } const cases[] = {{true, 1.1f, 1.0f, 0.6f}, {false, 0.9f, 0.5f, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driving ? "driving" : "idling");
        system().init();
        system().updates = 4;
        game->controllers[0].driving = c.driving ? 1 : 0;
        // r0, then r1 life, r2 sprite, r3 z, r4 y, r5 x jitter.
        ScriptedRandom random({0, 32767, 7, 32767, 0, 16383});
        game->smokeStep(0);
        ASSERT_EQ(system().particles.size(), 1u);
        const Particle& p = system().particles[0];
        // The base speed along -z is 1.1 driving and 0.9 idling, plus the +0.1 jitter from the r3
        // draw of 32767.
        const float vz = -c.speed - 0.1f + 0.2f;
        const float vy = -0.1f;
        const float vx = -0.1f + 16383 * 0.2f / 32767;
        EXPECT_NEAR(p.velocity[2], vz, 1e-6f);
        EXPECT_NEAR(p.velocity[1], vy, 1e-6f);
        EXPECT_NEAR(p.velocity[0], vx, 1e-6f);
        // The puff starts 0.04 × velocity beyond the exhaust point.
        EXPECT_NEAR(p.position[0], 0.3f + 0.04f * vx, 1e-6f);
        EXPECT_NEAR(p.position[1], 0.2f + 0.04f * vy, 1e-6f);
        EXPECT_NEAR(p.position[2], -2.0f + 0.04f * vz, 1e-6f);
        EXPECT_EQ(p.sprite, 3);
        EXPECT_EQ(p.size, 0.04f);
        EXPECT_EQ(p.growth, 0.3f);
        EXPECT_NEAR(p.life, 0.65f * c.life, 1e-6f);
        EXPECT_EQ(p.fade, c.fade);
    }
}

TEST_F(SmokeStep, ExhaustTurnsWithTheHeading)
{
    game->controllers[0].driving = 1;
    system().updates = 4;
    game->carBodies[0].heading = float(M_PI / 2);
    // Middle jitter draws: 16383.5 would be none, 16384 is +3e-6.
    ScriptedRandom random({0, 0, 0, 16384, 16384, 16384});
    game->smokeStep(0);
    ASSERT_EQ(system().particles.size(), 1u);
    const Particle& p = system().particles[0];
    // A quarter turn: x' = z, z' = -x.
    EXPECT_NEAR(p.velocity[0], -1.1f, 1e-5f);
    EXPECT_NEAR(p.velocity[2], 0.0f, 1e-5f);
    EXPECT_NEAR(p.position[0], -2.0f - 0.044f, 1e-5f);
    EXPECT_NEAR(p.position[2], -0.3f, 1e-5f);
    EXPECT_NEAR(p.position[1], 0.2f, 1e-5f);
}

TEST_F(SmokeStep, OtherPlayersAndExistingPuffsAreLeftAlone)
{
    ScriptedRandom random({32767});
    game->smoke[1].add(puff(0, 1, 0, 0, 0, 0));
    game->smokeStep(0);
    // smokeStep(0) touches only player 0's system: player 1's puff is neither advanced nor
    // counted.
    EXPECT_EQ(game->smoke[1].updates, 0u);
    EXPECT_EQ(game->smoke[1].particles[0].velocity[2], 0.0f);
    // A player without a car still has its puffs advanced and one draw taken.
    game->smokeStep(2);
    EXPECT_EQ(game->smoke[2].updates, 1u);
    // One draw from each of the two calls; the 32767 script never emits, and player 2 has no car
    // body.
    EXPECT_EQ(drawn, 2u);
}

}  // namespace
