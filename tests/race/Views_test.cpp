/*
 * Checks the view geometry of a race: aspect and slopes from the window size, the scissor
 * rectangle and frustum of each player view, the view distance clamp and its far plane, and the
 * culling frustum. The pure functions are checked against tables. The ViewsGl tests then run on a
 * real 320 x 241 GL window and check that Game reads its geometry from the viewport, builds its
 * projections, leaves GL_MODELVIEW as the matrix mode, switches scissoring and clears the right
 * part of the window. Games come from gameFor, which sets the viewport before readWindowGeometry
 * reads it.
 */
#include "race/Views.h"

#include "race/Game.h"
#include "tests/support/GlWindow.h"
#include "tests/support/XServerHold.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const XServerHold xServerHold;

// Kept open until the program exits (see the graphics tests).
GlWindow& window()
{
    // Allocated and never deleted, so one window and its GL context serve every test in the
    // program.
    static GlWindow* shared = new GlWindow(320, 241);
    return *shared;
}

// What glFrustum builds, column-major.
Matrix4 frustumMatrix(double l, double r, double b, double t, double n, double f)
{
    Matrix4 m;
    m.m[0] = float(2 * n / (r - l));
    m.m[5] = float(2 * n / (t - b));
    m.m[8] = float((r + l) / (r - l));
    m.m[9] = float((t + b) / (t - b));
    m.m[10] = float(-(f + n) / (f - n));
    m.m[11] = -1.0f;
    m.m[14] = float(-2 * f * n / (f - n));
    return m;
}

void expectMatrixNear(const Matrix4& expected, const Matrix4& actual, const char* what)
{
    // The tolerance grows with the expected value: 1e-4 near zero, about 0.0101 for an entry of
    // 100.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], 1e-4 * (1 + std::fabs(expected.m[i]))) << what << " element " << i;
}

Matrix4 currentMatrix(GLenum which)
{
    Matrix4 m;
    glGetFloatv(which, m.m);
    return m;
}

// A game with the window geometry of width x height and the given players.
std::unique_ptr<Game> gameFor(int width, int height, int players)
{
    auto game = std::make_unique<Game>();
    // readWindowGeometry takes its size from the GL viewport, so the viewport has to be set before
    // the call.
    glViewport(0, 0, width, height);
    game->readWindowGeometry();
    game->players = players;
    return game;
}

TEST(ViewSlopes, AspectIsClampedAndTheSlopesKeepTheirProduct)
{
    struct Case {
        int width, height;
        float aspect, slopeX, slopeY;
    } const cases[] = {
        {1024, 768, 1.3333334f, 0.70021f, 0.52516f},
        {1920, 1080, 1.6f, 0.76704f, 0.47940f},
        {1280, 1024, 1.25f, 0.67797f, 0.54238f},
        {1000, 1000, 1.25f, 0.67797f, 0.54238f},  // narrower than 1.25 keeps the clamped view
    };
    // The aspect is width / height held between 1.25 and 1.6, and slopeX / slopeY equals it while
    // their product stays 0.36771792. For 4:3 that gives slopeX = sqrt(0.36771792 x 1.3333) =
    // 0.70021.
    for (const Case& c : cases) {
        const ViewSlopes s = viewSlopes(c.width, c.height);
        EXPECT_FLOAT_EQ(c.aspect, s.aspect) << c.width << "x" << c.height;
        EXPECT_NEAR(c.slopeX, s.slopeX, 1e-5) << c.width << "x" << c.height;
        EXPECT_NEAR(c.slopeY, s.slopeY, 1e-5) << c.width << "x" << c.height;
        EXPECT_NEAR(0.36771792f, s.slopeX * s.slopeY, 1e-6) << c.width << "x" << c.height;
    }
    // 4:3 gives a horizontal field of view of 70 degrees.
    EXPECT_NEAR(70.0, 2 * std::atan(viewSlopes(1024, 768).slopeX) * 180 / 3.141592653589793, 0.01);
}

TEST(ViewLayout, ScissorRectanglesAndFrustaOfEveryPlayerCount)
{
    // Odd height: the halves are (height - 1) / 2 rows high.
    const int w = 1024, h = 767;
    struct Case {
        int players, view;
        int scissor[4];
        float left, right, bottom, top;  // in units of sx and sy
    } const cases[] = {
        {1, 0, {0, 0, w, h}, -1, 1, -1, 1},
        {2, 0, {0, 0, w, 383}, -2, 2, -1, 3},
        {2, 1, {0, 383, w, 383}, -2, 2, -3, 1},
        {3, 0, {0, 0, 512, 383}, -1, 3, -1, 3},
        {3, 1, {0, 383, 512, 383}, -1, 3, -3, 1},
        {3, 2, {512, 0, 512, 383}, -3, 1, -1, 3},
        {3, 3, {512, 383, 512, 383}, -3, 1, -3, 1},
        {4, 0, {0, 0, 512, 383}, -1, 3, -1, 3},
        {4, 1, {0, 383, 512, 383}, -1, 3, -3, 1},
        {4, 2, {512, 0, 512, 383}, -3, 1, -1, 3},
        {4, 3, {512, 383, 512, 383}, -3, 1, -3, 1},
    };
    // Limits are in units of sx and sy. Every split view spans 4 units in each split direction,
    // and its centre lies one unit off the axis toward the middle of the window: view 0 of two
    // players goes from -1 to 3 vertically, view 1 from -3 to 1. Three players share the
    // four-quarter layout.
    const float sx = 0.07f, sy = 0.05f;
    for (const Case& c : cases) {
        const ViewLayout l = viewLayout(c.players, c.view, w, h, sx, sy);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.scissor[i], l.scissor[i]) << c.players << " players, view " << c.view << ", field " << i;
        EXPECT_FLOAT_EQ(c.left * sx, l.left) << c.players << "/" << c.view;
        EXPECT_FLOAT_EQ(c.right * sx, l.right) << c.players << "/" << c.view;
        EXPECT_FLOAT_EQ(c.bottom * sy, l.bottom) << c.players << "/" << c.view;
        EXPECT_FLOAT_EQ(c.top * sy, l.top) << c.players << "/" << c.view;
    }
}

TEST(ViewDistance, ClampAndFarPlanes)
{
    struct Case {
        int wanted, stored;
        float far;
    } const cases[] = {{-3, 0, 60.0f}, {0, 0, 60.0f}, {1, 1, 74.0f}, {5, 5, 130.0f}, {10, 10, 200.0f}, {12, 10, 200.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.stored, clampViewDistance(c.wanted)) << c.wanted;
        EXPECT_EQ(c.far, farPlaneForDistance(c.wanted)) << c.wanted;
    }
}

TEST(CullingParams, DoubledWidthOnlyForTwoPlayers)
{
    Game game{};
    game.viewSlopeX = 0.7f;
    game.viewSlopeY = 0.5f;
    game.nearPlane = 0.1f;
    game.farPlane = 130.0f;
    // Only with two players is the horizontal extent doubled, matching the -2 to 2 width of the
    // two-player views; zero, one, three and four players keep the plain slopes.
    for (int players = 0; players <= 4; ++players) {
        game.players = players;
        const FrustumParams p = game.cullingParams();
        const float widen = players == 2 ? 2.0f : 1.0f;
        EXPECT_FLOAT_EQ(-0.7f * widen, p.left) << players;
        EXPECT_FLOAT_EQ(0.7f * widen, p.right) << players;
        EXPECT_FLOAT_EQ(-0.5f, p.bottom) << players;
        EXPECT_FLOAT_EQ(0.5f, p.top) << players;
        EXPECT_FLOAT_EQ(0.1f, p.nearDistance) << players;
        EXPECT_FLOAT_EQ(130.0f, p.farDistance) << players;
    }
}

class ViewsGl : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with scissoring off and the modelview matrix selected.
        ASSERT_TRUE(window().ok());
        glDisable(GL_SCISSOR_TEST);
        glMatrixMode(GL_MODELVIEW);
    }
    void TearDown() override
    {
        // gameFor changes the viewport, so it is set back to the whole window after each test.
        glViewport(0, 0, window().width(), window().height());
        glDisable(GL_SCISSOR_TEST);
    }
};

TEST_F(ViewsGl, WindowGeometryComesFromTheViewport)
{
    const auto game = gameFor(1366, 767, 0);
    EXPECT_EQ(1366, game->windowWidth);
    EXPECT_EQ(767, game->windowHeight);
    // Halves use integer division: 1366 / 2 = 683 and 767 / 2 = 383.
    EXPECT_EQ(683, game->halfWidth);
    EXPECT_EQ(383, game->halfHeight);
    EXPECT_FLOAT_EQ(viewSlopes(1366, 767).aspect, game->aspect);
    EXPECT_FLOAT_EQ(viewSlopes(1366, 767).slopeX, game->viewSlopeX);
    EXPECT_FLOAT_EQ(viewSlopes(1366, 767).slopeY, game->viewSlopeY);
    // Reading the geometry also sets the near plane of 0.1 and the far plane of 80.
    EXPECT_FLOAT_EQ(0.1f, game->nearPlane);
    EXPECT_FLOAT_EQ(80.0f, game->farPlane);
}

TEST_F(ViewsGl, ProjectionsFollowTheLayoutAndUnbuiltEntriesKeepTheirContents)
{
    for (int players = 0; players <= 4; ++players) {
        const auto game = gameFor(1024, 768, players);
        // An entry still holding 42 afterwards shows that buildProjections did not write it.
        Matrix4 marker;
        marker.m[0] = 42.0f;
        for (Matrix4& m : game->playerProjections)
            m = marker;
        glMatrixMode(GL_PROJECTION);
        // The projection matrix starts as identity and must still be identity afterwards, with
        // modelview selected again.
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        game->buildProjections();

        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(GL_MODELVIEW, mode);
        expectMatrixNear(Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, currentMatrix(GL_PROJECTION_MATRIX),
                         "projection stack restored");

        // Slopes times the near distance give the frustum limits at the near plane.
        const float sx = game->nearPlane * game->viewSlopeX, sy = game->nearPlane * game->viewSlopeY;
        expectMatrixNear(frustumMatrix(-sx, sx, -sy, sy, 0.1, 80.0), game->fullProjection, "full window");
        // One player builds only entry 0 and two players entries 0 and 1; zero, three and four
        // players build all four.
        const int built = players == 1 ? 1 : players == 2 ? 2 : 4;
        for (int v = 0; v < 4; ++v) {
            if (v >= built) {
                EXPECT_EQ(42.0f, game->playerProjections[v].m[0]) << players << " players, view " << v;
                continue;
            }
            const ViewLayout l = viewLayout(players, v, 1024, 768, sx, sy);
            expectMatrixNear(frustumMatrix(l.left, l.right, l.bottom, l.top, 0.1, 80.0), game->playerProjections[v],
                             "player view");
        }
    }
}

TEST_F(ViewsGl, PlayerViewScissorsOnlyWithSeveralPlayers)
{
    for (int players = 1; players <= 4; ++players) {
        for (const bool scissorBefore : {false, true}) {
            const auto game = gameFor(window().width(), window().height(), players);
            game->buildProjections();
            // Three players use four views, the fourth being the empty quarter.
            const int views = players == 3 ? 4 : players;
            for (int v = 0; v < views; ++v) {
                // A known rectangle and the projection mode are set first, so the checks show
                // whether setPlayerView touched the scissor state and whether it went back to
                // modelview.
                glScissor(1, 2, 3, 4);
                scissorBefore ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
                glMatrixMode(GL_PROJECTION);
                game->setPlayerView(v);
                GLint mode = 0, box[4] = {};
                glGetIntegerv(GL_MATRIX_MODE, &mode);
                glGetIntegerv(GL_SCISSOR_BOX, box);
                EXPECT_EQ(GL_MODELVIEW, mode);
                expectMatrixNear(game->playerProjections[v], currentMatrix(GL_PROJECTION_MATRIX), "loaded projection");
                if (players == 1) {
                    // Neither switched on nor off, and the rectangle is not touched.
                    EXPECT_EQ(scissorBefore, bool(glIsEnabled(GL_SCISSOR_TEST)));
                    EXPECT_EQ(1, box[0]);
                    EXPECT_EQ(4, box[3]);
                    continue;
                }
                EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << players << "/" << v;
                // Scissor rectangles do not depend on the slopes, so zeros are passed.
                const ViewLayout l = viewLayout(players, v, window().width(), window().height(), 0, 0);
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(l.scissor[i], box[i]) << players << "/" << v;
            }
            glMatrixMode(GL_PROJECTION);
            // Leaving the player views must switch scissoring off and load the full-window
            // projection.
            game->setFullScreenView();
            GLint mode = 0;
            glGetIntegerv(GL_MATRIX_MODE, &mode);
            EXPECT_EQ(GL_MODELVIEW, mode);
            EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
            expectMatrixNear(game->fullProjection, currentMatrix(GL_PROJECTION_MATRIX), "full projection");
        }
    }
}

// Each view cleared in its own colour lands in its own part of the window;
// with an odd height the top row belongs to no two-player view.
TEST_F(ViewsGl, EachViewClearsItsOwnPartOfTheWindow)
{
    const GLfloat colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    // hw = 160 and hh = 120, so the probes sit at (80, 60), (80, 180), (240, 60), (240, 180) and
    // (160, 240); the halves cover rows 0 to 239.
    const int w = window().width(), h = window().height();  // 320 x 241
    const int hw = w / 2, hh = h / 2;
    struct Probe {
        int x, y;
    };
    // Bottom left, top left, bottom right, top right, and the top row.
    const Probe probes[5] = {{hw / 2, hh / 2}, {hw / 2, hh + hh / 2}, {hw + hw / 2, hh / 2}, {hw + hw / 2, hh + hh / 2},
                             {w / 2, h - 1}};
    struct Case {
        int players;
        // A two-player half spans the full width, so its left and right probes see the same view.
        int expected[5];  // view index seen at each probe, -1 for the background
    } const cases[] = {
        {2, {0, 1, 0, 1, -1}},
        {3, {0, 1, 2, 3, -1}},
        {4, {0, 1, 2, 3, -1}},
    };
    for (const Case& c : cases) {
        const auto game = gameFor(w, h, c.players);
        game->buildProjections();
        // Full view first, so the grey clear reaches the whole window with no scissor in force.
        game->setFullScreenView();
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The three-player frame clears the empty fourth quarter through view 3.
        const int views = c.players == 3 ? 4 : c.players;
        for (int v = 0; v < views; ++v) {
            game->setPlayerView(v);
            glClearColor(colours[v][0], colours[v][1], colours[v][2], 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        game->setFullScreenView();
        for (int i = 0; i < 5; ++i) {
            const GlWindow::Rgba p = window().pixel(probes[i].x, probes[i].y);
            const int v = c.expected[i];
            // The grey of 0.5 is expected to read back as 128, within the tolerance of 1.
            const int r = v < 0 ? 128 : int(colours[v][0] * 255), g = v < 0 ? 128 : int(colours[v][1] * 255),
                      b = v < 0 ? 128 : int(colours[v][2] * 255);
            EXPECT_NEAR(r, p.r, 1) << c.players << " players, probe " << i;
            EXPECT_NEAR(g, p.g, 1) << c.players << " players, probe " << i;
            EXPECT_NEAR(b, p.b, 1) << c.players << " players, probe " << i;
        }
    }
}

void expectFrustum(const Frustum& f, const FrustumParams& p, const char* what)
{
    // The expected frustum is built from the same parameters; only the first two values of each of
    // the four planes are compared, along with near and far.
    Frustum expected;
    expected.set(p);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_FLOAT_EQ(expected.planes[i][j], f.planes[i][j]) << what << " plane " << i;
    EXPECT_FLOAT_EQ(p.nearDistance, f.nearDistance) << what;
    EXPECT_FLOAT_EQ(p.farDistance, f.farDistance) << what;
}

TEST_F(ViewsGl, ViewDistanceRebuildsProjectionsAndEveryCullingFrustum)
{
    struct Case {
        int players, wanted, stored;
        float far;
    } const cases[] = {{1, -3, 0, 60.0f}, {2, 12, 10, 200.0f}, {3, 4, 4, 116.0f}, {4, 7, 7, 158.0f}};
    for (const Case& c : cases) {
        const auto game = gameFor(1024, 768, c.players);
        game->trackOctree = std::make_unique<Octree>();
        game->placedObjects.resize(2);
        game->placedObjects[0].renderer = std::make_unique<ModelRenderer>();  // the second has none yet
        game->carRenderers.resize(size_t(c.players));
        game->ghostRenderers.resize(2);
        // The ghost is on only in the single-player case, so the other cases check that ghost
        // frustums are left as they were.
        game->ghostEnabled = c.players == 1;

        game->setViewDistance(c.wanted);
        EXPECT_EQ(c.stored, game->viewDistance);
        EXPECT_EQ(c.far, game->farPlane);
        // 0.1 is the near plane read from the window geometry.
        const float sx = 0.1f * game->viewSlopeX, sy = 0.1f * game->viewSlopeY;
        expectMatrixNear(frustumMatrix(-sx, sx, -sy, sy, 0.1, c.far), game->fullProjection, "full window");
        const ViewLayout l = viewLayout(c.players, 0, 1024, 768, sx, sy);
        expectMatrixNear(frustumMatrix(l.left, l.right, l.bottom, l.top, 0.1, c.far), game->playerProjections[0],
                         "view 0");

        FrustumParams p{-game->viewSlopeX, game->viewSlopeX, -game->viewSlopeY, game->viewSlopeY, 0.1f, c.far};
        // Two players get the doubled width, as in the culling test above.
        if (c.players == 2) {
            p.left *= 2;
            p.right *= 2;
        }
        expectFrustum(*game->trackOctree, p, "track octree");
        expectFrustum(game->placedObjects[0].renderer->frustum, p, "placed object");
        for (const ModelRenderer& car : game->carRenderers)
            expectFrustum(car.frustum, p, "car");
        for (const ModelRenderer& ghost : game->ghostRenderers) {
            if (game->ghostEnabled)
                expectFrustum(ghost.frustum, p, "ghost");
            else
                EXPECT_EQ(0.0f, ghost.frustum.farDistance) << "ghost frustum left alone without the ghost";
        }
    }
}

}  // namespace
