// The race frame's drawing on a real race from the generated content, read
// back from the window: the views, the empty quarter of three players, the
// results table alone, and a paused race that is still drawn.

#include "race/Game.h"

#include "app/GlState.h"
#include "tests/content/ContentArchive.h"
#include "tests/support/GlWindow.h"
#include "tests/support/TempHome.h"
#include "tests/support/XServerHold.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const XServerHold xServerHold;

constexpr int width = 640;
constexpr int height = 400;

class RaceFrameDrawing : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!window) {
            window = new GlWindow(width, height);
            if (window->ok())
                setStartupGlState();
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(window->ok());
        if (!content::useGameArchive())
            GTEST_SKIP() << "no generated game.dat";
        game.reset(new Game{});
        game->init("maps.def", "objs.def", "cars.def", "skies.def");
    }

    void start(int players)
    {
        const int cars[4] = {0, 1, 2, 0};
        const int paints[4] = {0, 0, 0, 0};
        ASSERT_TRUE(game->setupRace(players, cars, paints, 0, 0, false));
    }

    // One main-loop race frame over a window filled with green.
    void frame(float dt)
    {
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDepthFunc(GL_LESS);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnable(GL_TEXTURE_2D);
        glPushMatrix();
        game->frame(dt);
        glPopMatrix();
    }

    static bool green(GlWindow::Rgba p) { return p.r < 8 && p.g > 247 && p.b < 8; }
    static bool magenta(GlWindow::Rgba p) { return p.r > 247 && p.g < 8 && p.b > 247; }
    static int brightness(GlWindow::Rgba p) { return p.r + p.g + p.b; }

    static GlWindow* window;
    TempHome home;
    std::unique_ptr<Game> game;
};

GlWindow* RaceFrameDrawing::window = nullptr;

TEST_F(RaceFrameDrawing, ThreePlayersFillTheirQuartersAndClearTheFourth)
{
    start(3);
    frame(0.1f);
    // Views 0 to 2: bottom left, top left, bottom right; the top right is empty.
    EXPECT_FALSE(green(window->pixel(width / 4, height / 4)));
    EXPECT_FALSE(green(window->pixel(width / 4, 3 * height / 4)));
    EXPECT_FALSE(green(window->pixel(3 * width / 4, height / 4)));
    EXPECT_TRUE(magenta(window->pixel(3 * width / 4, 3 * height / 4)));
    EXPECT_TRUE(magenta(window->pixel(width - 1, height - 1)));
}

TEST_F(RaceFrameDrawing, ResultsDrawOnlyTheTable)
{
    start(3);
    frame(0.1f);
    game->showResults();
    frame(0.1f);
    // The bricks cover the whole window, the empty quarter included.
    const int places[2][2] = {{width / 4, height / 4}, {3 * width / 4, 3 * height / 4}};
    for (const auto& at : places) {
        const GlWindow::Rgba p = window->pixel(at[0], at[1]);
        EXPECT_FALSE(green(p));
        EXPECT_FALSE(magenta(p));
    }
}

TEST_F(RaceFrameDrawing, APausedRaceIsStillDrawnDimmed)
{
    start(1);
    frame(0.5f);
    const GlWindow::Rgba running = window->pixel(40, 30);
    game->pauseMenu.open = 1;
    frame(0.5f);
    EXPECT_EQ(game->countdownClock, 0.5f);
    const GlWindow::Rgba paused = window->pixel(40, 30);
    EXPECT_FALSE(green(paused));
    EXPECT_LT(brightness(paused), brightness(running) / 2 + 8) << "the dim overlay over the frozen view";
}

TEST_F(RaceFrameDrawing, WheelsPosedAtTheirPivots)
{
    start(1);
    game->wheelSpin[0] = 90.0f;
    frame(0.01f);
    const Mesh& car = *game->carMeshes[0];
    ASSERT_GT(car.pivots.size(), 4u);
    const PartTransforms& wheels = game->carWheelTransforms[0];
    ASSERT_EQ(wheels.matrices.size(), 3u);
    const float* back = wheels.matrices[2].m;  // part 4: translate, then roll about x
    EXPECT_NEAR(back[12], car.pivots[4].x, 1e-5f);
    EXPECT_NEAR(back[13], car.pivots[4].y, 1e-5f);
    EXPECT_NEAR(back[14], car.pivots[4].z, 1e-5f);
    EXPECT_NEAR(back[5], 0.0f, 1e-5f);  // cos 90
    EXPECT_NEAR(back[6], 1.0f, 1e-5f);  // sin 90
    const float* front = wheels.matrices[0].m;  // part 2
    EXPECT_NEAR(front[12], car.pivots[2].x, 1e-5f);
    EXPECT_NEAR(front[14], car.pivots[2].z, 1e-5f);
}

}  // namespace
