/*
 * Tests AxisState, which sorts raw axis values into zones and, while detecting, reports a move
 * that can be bound, and Joystick, which joins a device identity with one AxisState per axis. An
 * axis reports only after a detecting update has recorded where it rests; rearm restarts detection
 * from the zone it was last in. numberIdenticalJoysticks numbers devices with matching identities
 * in list order.
 */
#include "core/Joystick.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

JoystickId pad(const char* name, int axes = 2, int buttons = 8, int hats = 1, int balls = 0)
{
    JoystickId id;
    id.name = name;
    id.axes = axes;
    id.buttons = buttons;
    id.hats = hats;
    id.balls = balls;
    return id;
}

// Results of feeding the values one after another.
std::vector<int> feed(AxisState& axis, const std::vector<int>& values, bool detecting)
{
    // Returns each update result in order, so a case can check every step of a move.
    std::vector<int> results;
    for (int v : values)
        results.push_back(axis.update(v, detecting));
    return results;
}

using Results = std::vector<int>;

}  // namespace

TEST(AxisState, Zones)
{
    struct Case { int value; int zone; };
    // The centre zone 0 spans -8191 to 8191, the ends -1 and 1 begin past -24577 and 24577, and
    // both bands in between read -2.
    const Case cases[] = {
        {-32768, -1}, {-24577, -1}, {-24576, -2}, {-8192, -2}, {-8191, 0}, {0, 0},
        {8191, 0}, {8192, -2}, {24576, -2}, {24577, 1}, {32767, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AxisState::zoneOf(c.value), c.zone) << c.value;
}

TEST(AxisState, DetectsHalfAndFullRangeMoves)
{
    struct Case { const char* what; std::vector<int> rest; std::vector<int> moves; Results expected; };
    // From a centre rest, reaching an end reports 1 or -1. From rest at one end, passing through
    // the centre to the far end reports 2 or -2, but skipping the centre reports nothing.
    const Case cases[] = {
        {"stick to the positive end", {0}, {30000}, {1}},
        {"stick to the negative end", {0}, {-30000}, {-1}},
        {"stick between zones reports nothing yet", {0}, {20000, 25000}, {0, 1}},
        {"trigger from rest at -32768 to the far end", {-32768}, {-20000, 0, 20000, 32767}, {0, 0, 0, 2}},
        {"trigger that skips the centre zone", {-32768}, {-20000, 20000, 32767}, {0, 0, 0}},
        {"pedal from rest at the positive end", {32767}, {0, -32768}, {0, -2}},
        {"an end the axis rests at never reports", {32767}, {32767, 30000}, {0, 0}},
    };
    for (const Case& c : cases) {
        AxisState axis;
        // Non-detecting updates set the rest position without reporting.
        feed(axis, c.rest, false);
        EXPECT_EQ(feed(axis, c.moves, true), c.expected) << c.what;
    }
}

TEST(AxisState, FirstDetectingEventOnlyRecordsTheRest)
{
    AxisState axis;
    // An axis never updated is still in zone -2, which rearm returns while the state stays unseen.
    EXPECT_EQ(axis.rearm(), -2);  // never moved: stays unseen
    EXPECT_EQ(axis.state, DetectUnseen);
    // The first detecting value 32767 only records the rest, so the later swing through 0 to
    // -32768 reports -2.
    EXPECT_EQ(feed(axis, {32767, 0, -32768}, true), (Results{0, 0, -2}));

    AxisState between;
    // A value in a middle band gives no rest, so the axis stays unseen.
    EXPECT_EQ(between.update(12000, true), 0);
    EXPECT_EQ(between.zone, -2);
    EXPECT_EQ(between.state, DetectUnseen);
}

TEST(AxisState, RearmStartsFromTheLastZone)
{
    AxisState axis;
    // Held at the positive end during a capture that ended elsewhere.
    feed(axis, {0, 30000}, true);
    // The 30000 during detection left the axis in zone 1, so rearm makes the positive end its
    // rest. The next swing through the centre to -30000 then reports -2.
    EXPECT_EQ(axis.rearm(), 1);
    EXPECT_EQ(axis.state, RestPositive);
    EXPECT_EQ(feed(axis, {0, -30000}, true), (Results{0, -2}));

    AxisState outside;
    // Without detection, no value reports, and the state follows the last zone back to the centre.
    EXPECT_EQ(feed(outside, {0, 30000, 0}, false), (Results{0, 0, 0}));  // never reports
    EXPECT_EQ(outside.state, RestCentre);
}

TEST(Joystick, IdenticalDevicesAreNumberedInOrder)
{
    std::vector<Joystick> list = {Joystick(pad("Pad")), Joystick(pad("Wheel", 3)),
                                  Joystick(pad("Pad")), Joystick(pad("Pad", 2, 9)),
                                  Joystick(pad("Pad"))};
    // Identities equal in name and counts get instances 0, 1 and 2 in list order; a different name
    // or a ninth button starts its own count at 0.
    numberIdenticalJoysticks(list);
    std::vector<int> instances;
    for (const Joystick& j : list)
        instances.push_back(j.instance);
    EXPECT_EQ(instances, (std::vector<int>{0, 0, 1, 0, 2}));
    // The instance is part of identity equality: entries 0 and 2 differ only by it.
    EXPECT_NE(static_cast<JoystickId>(list[0]), static_cast<JoystickId>(list[2]));
    JoystickId first = list[0];
    first.instance = 1;
    EXPECT_EQ(first, static_cast<JoystickId>(list[2]));

    std::vector<Joystick> none;
    // An empty list must be accepted without effect.
    numberIdenticalJoysticks(none);
}

TEST(Joystick, ConstructedFromAnIdentity)
{
    JoystickId id = pad("Pad", 4);
    id.instance = 3;
    const Joystick j(id);
    // The identity, instance included, is copied into the Joystick.
    EXPECT_EQ(static_cast<const JoystickId&>(j), id);
    // One AxisState per axis, each starting in zone -2, and no device handle.
    EXPECT_EQ(j.axisStates.size(), 4u);
    EXPECT_EQ(j.axisStates[0].zone, -2);
    EXPECT_EQ(j.handle, nullptr);
    // A negative axis count gives no axis states.
    EXPECT_TRUE(Joystick(pad("Broken", -1)).axisStates.empty());
}

TEST(Joystick, DeviceThatCannotBeOpenedHasNothingToBind)
{
    // No such device: SDL gives no handle and no name.
    Joystick j(pad("Stale", 6, 12, 2, 1));
    // Opening device 99 fails, and the identity is cleared: empty name, zero counts, instance -1
    // and no axis states.
    j.open(99);
    EXPECT_EQ(j.handle, nullptr);
    EXPECT_EQ(j.name, "");
    EXPECT_EQ(j.axes, 0);
    EXPECT_EQ(j.balls, 0);
    EXPECT_EQ(j.hats, 0);
    EXPECT_EQ(j.buttons, 0);
    EXPECT_EQ(j.instance, -1);
    EXPECT_TRUE(j.axisStates.empty());
    // close after a failed open is allowed.
    j.close();
}
