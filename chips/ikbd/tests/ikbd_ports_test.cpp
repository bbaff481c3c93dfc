// Ports, key matrix and mouse quadrature.
#include <algorithm>
#include <iterator>

#include "chips/ikbd/tests/ikbd_fixture.h"

namespace {

using namespace ikbdtest;

class Ports : public Hd6301Fixture {};

TEST_F(Ports, RowSelectAndColumnRead) {
    g_IkbdMemory[kDdr1] = 0;
    IkbdSetKey(0x1D);  // row 1 bit 4
    EXPECT_EQ(g_IkbdMemory[0x31], 0xEF);
    g_IkbdMemory[kPort3] = 0xFD;
    g_IkbdMemory[kPort4] = 0xFF;
    EXPECT_EQ(Hd6301ReadPort(1), 0xEF);
    g_IkbdMemory[kPort3] = 0xFF;
    EXPECT_EQ(Hd6301ReadPort(1), 0xFF);
    IkbdSetKey(0x9D);
    EXPECT_EQ(g_IkbdMemory[0x31], 0xFF);
}

TEST_F(Ports, KeysWithoutPositionChangeNothing) {
    for (uint8_t code : {0x00, 0x54, 0x37, 0x7F}) IkbdSetKey(code);
    for (int row = 0x31; row <= 0x40; ++row) EXPECT_EQ(g_IkbdMemory[row], 0xFF);
}

TEST_F(Ports, F10AndHelpHaveTheirOwnPositions) {
    IkbdSetKey(0x44);
    EXPECT_EQ(g_IkbdMemory[0x3B], 0xFE);
    IkbdSetKey(0x62);
    EXPECT_EQ(g_IkbdMemory[0x3F], 0xFE);
    IkbdSetKey(0xC4);
    EXPECT_EQ(g_IkbdMemory[0x3B], 0xFF);
    EXPECT_EQ(g_IkbdMemory[0x3F], 0xFE);
}

TEST_F(Ports, EveryMappedScancodeHasOnePosition) {
    int mapped = 0;
    for (int code = 0; code < 128; ++code)
        if (g_StScanToMatrix[code].mask) {
            ++mapped;
            EXPECT_LE(g_StScanToMatrix[code].row, 15);
            for (int other = 0; other < code; ++other)
                EXPECT_FALSE(g_StScanToMatrix[other].mask &&
                             g_StScanToMatrix[other].row == g_StScanToMatrix[code].row &&
                             g_StScanToMatrix[other].mask == g_StScanToMatrix[code].mask)
                    << std::hex << code << " " << other;
        }
    EXPECT_EQ(mapped, 95);
}

TEST_F(Ports, ButtonsOnPort2) {
    g_IkbdMemory[kDdr2] = 0;
    g_IkbdInput.port0Device = 2;
    g_IkbdInput.port0Button = 1;
    g_IkbdInput.port1Fire = 1;
    EXPECT_EQ(Hd6301ReadPort(2), 0xF8);
    g_IkbdInput.port0Button = 0;
    EXPECT_EQ(Hd6301ReadPort(2), 0xFA);
}

TEST_F(Ports, JoysticksOnPort4) {
    g_IkbdMemory[kDdr4] = 0;
    g_IkbdMemory[kDdr2] = 0;
    g_IkbdInput.port0Device = 1;
    g_IkbdInput.port0Directions = 0x05;
    g_IkbdInput.port1Device = 1;
    g_IkbdInput.port1Directions = 0x0A;
    EXPECT_EQ(Hd6301ReadPort(4), 0x5A);
}

TEST_F(Ports, DirectionChangeLatchesTheLevels) {
    g_IkbdMemory[kDdr1] = 0;
    g_IkbdMemory[kPort3] = 0xFD;
    g_IkbdMemory[kPort4] = 0xFF;
    g_IkbdMemory[kPort1] = 0xFF;
    IkbdSetKey(0x2A);  // row 2 bit 5: not selected; select row 2 instead
    g_IkbdMemory[kPort3] = 0xFB;
    Hd6301WriteRegister(kDdr1, 0x20);  // bit 5 becomes an output while it reads 0
    EXPECT_EQ(g_IkbdMemory[kPort1] & 0x20, 0);
}

TEST_F(Ports, MotionIsSpreadIntoQuadratureSteps) {
    g_IkbdInput.port0Device = 2;
    g_IkbdInput.port0MotionX = 3;
    g_IkbdInput.port0NewMotion = 1;
    g_MouseElapsed[0] = 639326;
    IkbdSpreadMotion(g_IkbdTime);
    EXPECT_EQ(g_MouseAxes[0].stepInterval, 213108);
    g_IkbdMemory[kDdr4] = 0;
    g_IkbdMemory[kDdr2] = 0;
    const uint8_t expected[] = {0x02, 0x03, 0x01, 0x00};
    for (uint8_t code : expected) {
        IkbdQuadratureStep(213108);
        EXPECT_EQ(Hd6301ReadPort(4) & 0x03, code);
    }
    // No motion with nothing remaining stops the axis.
    g_IkbdInput.port0MotionX = 0;
    g_IkbdInput.port0NewMotion = 1;
    g_MouseAxes[0].remaining = 0;
    IkbdSpreadMotion(g_IkbdTime);
    EXPECT_EQ(g_MouseAxes[0].stepInterval, 0);
}

TEST_F(Ports, HostileMotionValuesStaySafe) {
    g_IkbdInput.port0Device = 2;
    g_IkbdInput.port0MotionX = INT32_MAX;
    g_IkbdInput.port0MotionY = INT32_MIN;
    g_IkbdInput.port0NewMotion = 1;
    g_MouseAxes[0].remaining = 5;
    g_MouseAxes[1].remaining = -5;
    g_MouseElapsed[0] = 1000;
    IkbdSpreadMotion(g_IkbdTime);
    // The sums are held at ±INT32_MAX instead of wrapping; spread over 1000 units they give no
    // whole step interval, so both axes wait instead of dividing into nonsense.
    EXPECT_EQ(g_MouseAxes[0].remaining, INT32_MAX);
    EXPECT_EQ(g_MouseAxes[1].remaining, -INT32_MAX);
    EXPECT_TRUE(g_MouseAxes[0].increasing);
    EXPECT_FALSE(g_MouseAxes[1].increasing);
    for (int axis : {0, 1}) EXPECT_EQ(g_MouseAxes[axis].stepInterval, 0) << axis;
    EXPECT_EQ(g_IkbdInput.port0NewMotion, 0) << "the motion was taken";
    EXPECT_EQ(g_MouseElapsed[0], 0);

    g_MouseAxes[2].stepInterval = -7;  // as a snapshot could hold
    MouseAxis before[4];
    std::copy(std::begin(g_MouseAxes), std::end(g_MouseAxes), before);
    IkbdQuadratureStep(1000);
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_EQ(g_MouseAxes[axis].counter, before[axis].counter) << "axis " << axis << " stepped";
        EXPECT_EQ(g_MouseAxes[axis].remaining, before[axis].remaining) << axis;
        EXPECT_EQ(g_MouseAxes[axis].accumulated, before[axis].accumulated) << "a stopped axis counts nothing";
    }
}

// A mouse left still for minutes and then moved by one: the step interval is the longest the time
// since the last motion gives, and the time accumulated towards the step never overflows.
TEST_F(Ports, AMouseStillForMinutesStepsOnceWithoutOverflow) {
    g_IkbdInput.port0Device = 2;
    g_MouseElapsed[0] = kMouseLongestElapsed - 1000;
    IkbdSpreadMotion(g_IkbdTime + 100000);
    EXPECT_EQ(g_MouseElapsed[0], kMouseLongestElapsed);
    g_IkbdInput.port0MotionX = 1;
    g_IkbdInput.port0NewMotion = 1;
    IkbdSpreadMotion(g_IkbdTime);
    ASSERT_EQ(g_MouseAxes[0].stepInterval, kMouseLongestElapsed);
    const int32_t counter = g_MouseAxes[0].counter;
    IkbdQuadratureStep(kMouseLongestElapsed - 1);
    EXPECT_EQ(g_MouseAxes[0].counter, counter);
    IkbdQuadratureStep(1 << 21);  // a long step
    EXPECT_EQ(g_MouseAxes[0].counter, (counter + 1) & 3);
    EXPECT_EQ(g_MouseAxes[0].remaining, 0);
}

// A mouse moved one way for ever, or an axis as a snapshot could hold it: the counter stays one of
// the lines' four phases and the counts still to come stop at -INT32_MAX.
TEST_F(Ports, AnAxisSteppedOneWayForEverStaysInItsFourPhases) {
    g_MouseAxes[0] = {INT32_MAX, -INT32_MAX + 1, 1, 0, true};
    g_MouseAxes[1] = {INT32_MIN, 0, 1, 0, false};
    IkbdQuadratureStep(6);
    EXPECT_EQ(g_MouseAxes[0].counter, (3 + 6) & 3);
    EXPECT_EQ(g_MouseAxes[0].remaining, -INT32_MAX);
    EXPECT_EQ(g_MouseAxes[1].counter, (0 + 3 * 6) & 3);
    EXPECT_EQ(g_MouseAxes[1].remaining, 6);
}

}  // namespace
