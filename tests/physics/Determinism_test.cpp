/*
 * Checks that the scripted physics scene gives the same state whatever frame times carry it
 * through the same number of fixed steps, that the scripted cars really collide and move the other
 * objects, and that the walls keep the cars on the track. Scenes are built with 4 cars at the
 * front of the body list followed by the other objects. Results are compared by state hash, and
 * the scene pose is checked against the wall outline with an even-odd test.
 */
#include "tests/support/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const uint64_t kSteps = 4000;

// Frame times that reach kSteps in different partitions: the result may only
// depend on the step count and the controls of each step.
struct Partition {
    const char* name;
    float (*frameTime)(uint64_t frame);
};

// Frames of 0.001 to 0.0832 s, or a one-second frame among short ones, so many steps can come from
// one frame or none from several.
const Partition kPartitions[] = {
    {"exact steps", [](uint64_t) { return 0.01f; }},
    {"60 Hz", [](uint64_t) { return 1.0f / 60.0f; }},
    {"uneven", [](uint64_t f) { return 0.001f + 0.0137f * static_cast<float>(f % 7); }},
    {"long pauses", [](uint64_t f) { return f % 50 == 49 ? 1.0f : 0.003f; }},
};

// Even-odd rule over the wall outline: inside the drivable area.
bool onTrack(const CollisionWorld& world, Float2 p)
{
    bool inside = false;
    for (const OutlineEdge& e : world.walls) {
        const Float2 q = e.next->point;
        // Counts crossings of a ray toward +a; the half-open test counts a vertex level with p
        // once and skips edges level with p, so the division never sees zero.
        if ((e.point.b > p.b) != (q.b > p.b)) {
            const float a = e.point.a + (p.b - e.point.b) / (q.b - e.point.b) * (q.a - e.point.a);
            if (a > p.a)
                inside = !inside;
        }
    }
    return inside;
}

TEST(Determinism, SameStepsSamePosesWhateverTheFrames)
{
    uint64_t reference = 0;
    for (const Partition& p : kPartitions) {
        PhysicsScene scene(4, 20);
        scene.runFrames(kSteps, p.frameTime);
        ASSERT_EQ(scene.steps, kSteps);
        const uint64_t h = scene.stateHash();
        // The first partition gives the hash every other partition must match.
        if (&p == &kPartitions[0])
            reference = h;
        EXPECT_EQ(h, reference) << p.name;
        for (const RigidBody& b : scene.bodies) {
            EXPECT_TRUE(std::isfinite(b.position.a) && std::isfinite(b.position.b)) << p.name;
            EXPECT_TRUE(std::isfinite(b.heading)) << p.name;
        }
    }
}

TEST(Determinism, CarsDriveCollideAndStayOnTrack)
{
    PhysicsScene scene(4, 20);
    int carContacts = 0;
    int objectsHit = 0;
    std::vector<Float2> objectStart;
    // Bodies from index 4 on are the objects; one counts as hit once it has moved more than 0.5.
    for (size_t k = 4; k < scene.bodies.size(); ++k)
        objectStart.push_back(scene.bodies[k].position);
    for (uint64_t s = 0; s < kSteps; ++s) {
        scene.stepScripted();
        for (int i = 0; i < 4; ++i)
            carContacts += scene.bodies[i].collided;
    }
    for (size_t k = 4; k < scene.bodies.size(); ++k) {
        const Float2 d = scene.bodies[k].position - objectStart[k - 4];
        objectsHit += length(d) > 0.5f;
    }
    EXPECT_GT(carContacts, 0);
    EXPECT_GT(objectsHit, 0);
    // The walls keep every car on the ring.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(onTrack(scene.world, scene.bodies[i].position)) << i;
}

TEST(Determinism, GeneratedTracks)
{
    for (const char* name : {"speedway", "city", "suburb", "industrial"}) {
        SceneModels models;
        if (!loadGeneratedModels(KAVREL_BUILD_DIR "/content", name, models))
            GTEST_SKIP() << "the content generator has not written " << name;
        SceneModels copy;
        // A second load is needed because each scene takes its models by move.
        ASSERT_TRUE(loadGeneratedModels(KAVREL_BUILD_DIR "/content", name, copy));
        PhysicsScene a(4, 20, std::move(models));
        PhysicsScene b(4, 20, std::move(copy));
        ASSERT_GT(a.world.wallCount, 0u) << name;
        // The car's outline is its convex footprint; its closed wheel object adds nothing.
        ASSERT_GE(a.bodies[0].outlineCount, 3u);
        for (const OutlineEdge& e : a.bodies[0].outline) {
            EXPECT_FALSE(e.concave) << name;
            EXPECT_LT(std::fabs(e.point.a), 3.0f) << name;
            EXPECT_LT(std::fabs(e.point.b), 1.5f) << name;
        }
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(onTrack(a.world, a.bodies[i].position)) << name << " car " << i << " starts off the road";
        a.runFrames(3000, [](uint64_t) { return 0.01f; });
        // Uneven frames of 0.002 to 0.046 s against exact steps.
        b.runFrames(3000, [](uint64_t f) { return 0.002f + 0.011f * static_cast<float>(f % 5); });
        EXPECT_EQ(a.stateHash(), b.stateHash()) << name;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(onTrack(a.world, a.bodies[i].position)) << name << " car " << i;
    }
}

// The same bits in every build type and on every run: a change here means the
// physics itself changed.
TEST(Determinism, KnownStateHash)
{
    PhysicsScene scene(4, 20);
    for (uint64_t s = 0; s < kSteps; ++s)
        scene.stepScripted();
    EXPECT_EQ(scene.stateHash(), 0x5264faa049c5d37cull);
}

}  // namespace
