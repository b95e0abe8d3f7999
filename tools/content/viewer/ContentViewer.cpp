// kavrel-content-view: draws a track, a car or an object of game.dat into a
// PNG, to look at the generated content without running the game.
//   kavrel-content-view GAME.DAT OUT.png track INDEX SKY [VIEW]
//   kavrel-content-view GAME.DAT OUT.png car INDEX PAINT
//   kavrel-content-view GAME.DAT OUT.png race TRACK SKY CAR PAINT (the game's renderer)
#include "core/DataArchive.h"
#include "core/DataFile.h"
#include "graphics/Image.h"
#include "graphics/MaterialSet.h"
#include "graphics/Matrix4.h"
#include "graphics/Mesh.h"
#include "graphics/ModelRenderer.h"
#include "graphics/Octree.h"
#include "graphics/SkyDome.h"
#include "graphics/Texture.h"
#include "tools/content/ImageWriter.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Null-terminated list of part names handed to Mesh::load. drawModel skips part 1 and the wheel
// transforms in drawRace cover parts 2 to 4, which match the positions of the three wheel names in
// kCarParts.
const char* const kTrackParts[] = {"", "bound", "mapobject", "ibound", nullptr};
const char* const kCarParts[] = {"", "bound", "wheel_fl", "wheel_fr", "wheel_back", nullptr};
// Window size, read-back size and aspect ratio all come from these; 800 / 500 gives the 1.6 ratio
// that perspective and the race frustum use.
const int kWidth = 800, kHeight = 500;

// Reads a definition file through the shared dataFile and returns its whitespace-separated fields
// row by row; if the file cannot be opened, it returns no rows.
std::vector<std::vector<std::string>> definitionRows(const char* file)
{
    std::vector<std::vector<std::string>> rows;
    if (!dataFile.open(file, "r"))
        return rows;
    char line[1024];
    while (dataFile.readLine(line, sizeof line)) {
        // Everything from the first "//" on is dropped, so no field can contain "//".
        if (char* c = std::strstr(line, "//"))
            *c = 0;
        std::vector<std::string> row;
        for (char* t = std::strtok(line, " \t\r\n"); t; t = std::strtok(nullptr, " \t\r\n"))
            row.push_back(t);
        // Blank and comment-only lines make no row, so an INDEX given on the command line counts
        // only lines that hold fields.
        if (!row.empty())
            rows.push_back(row);
    }
    dataFile.close();
    return rows;
}

// Returns an empty Image when the member cannot be opened; the mode is passed straight to the PNG
// loader.
Image loadImage(const std::string& name, int mode)
{
    Image image;
    if (dataFile.open(name.c_str(), "rb")) {
        image.loadPngMemory(dataFile.data(), dataFile.size(), mode);
        dataFile.close();
    }
    return image;
}

// fovY is the full vertical angle in degrees. For 55 degrees and near 0.1: top = 0.1 * tan(27.5°)
// ≈ 0.052, right ≈ 0.083. It ends in MODELVIEW mode, which lookAt relies on.
void perspective(float fovY, float nearZ, float farZ)
{
    const float top = nearZ * std::tan(fovY * 3.14159265f / 360.0f);
    const float right = top * float(kWidth) / float(kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-right, right, -top, top, nearZ, farZ);
    glMatrixMode(GL_MODELVIEW);
}

// Rotation-and-translation of a camera at eye looking at target (y up).
void lookAt(const float eye[3], const float target[3])
{
    float f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    float l = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& v : f)
        v /= l;
    // s = f × (0,1,0) = (-f.z, 0, f.x). Its length is zero when eye and target share x and z, so
    // the camera must not look straight up or down. For f = (0,0,1): s = (-1,0,0) and u = (0,1,0).
    float s[3] = {f[1] * 0 - f[2] * 1, f[2] * 0 - f[0] * 0, f[0] * 1 - f[1] * 0};
    l = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (float& v : s)
        v /= l;
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    const float m[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
    glLoadMatrixf(m);
    // The translation comes after the rotation in the matrix, so the eye point lands on the origin
    // before it is turned.
    glTranslatef(-eye[0], -eye[1], -eye[2]);
}

// The dome is static and built only on the first call, when indexCount is still 0; the sky texture
// is made again on every call.
void drawSky(const std::string& skyFile, float yaw, const float eye[3], const float target[3])
{
    static SkyDome dome;
    if (dome.indexCount == 0)
        dome.build(10.0f, 0.0f, 40, 10);
    const Image sky = loadImage(skyFile, 3);
    dome.placeSun(sky);
    dome.skyTexture = makeTexture(sky, false);
    glBindTexture(GL_TEXTURE_2D, dome.skyTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    dome.sunTexture = makeAlphaTexture(loadImage("skysun.png", 1), false);
    glPushMatrix();
    // Only the camera's direction is kept, with the eye at the origin, so the dome stays centred
    // on the viewer wherever the camera stands; yaw then turns it to match the sun's azimuth.
    const float origin[3] = {0, 0, 0};
    const float ahead[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    lookAt(origin, ahead);
    glRotatef(yaw, 0, 1, 0);
    glDisable(GL_LIGHTING);
    // A depth range of 1 to 1 puts every sky fragment on the far plane, and LEQUAL lets it pass
    // only where the depth buffer still holds the cleared value. Drawn after the opaque pass, the
    // sky therefore fills only the background. Lighting is left disabled afterwards.
    glDepthRange(1, 1);
    glDepthFunc(GL_LEQUAL);
    glColor3f(1, 1, 1);
    dome.draw();
    glDepthFunc(GL_LESS);
    glDepthRange(0, 1);
    glPopMatrix();
}

// Draws the groups of one model in material order, with the set's vertex
// colours when it has them and OpenGL lighting otherwise.
void drawModel(const Mesh& mesh, const MaterialSet& set, bool blendedPass)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.texCoords.data());
    // With vertex colours the set's per-vertex colours replace lighting; otherwise normals feed
    // OpenGL lighting from LIGHT0.
    if (set.hasVertexColours) {
        glDisable(GL_LIGHTING);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, set.frontColours.data());
    } else {
        glEnable(GL_LIGHTING);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    }
    for (const MeshGroup& g : mesh.groups) {
        // Part 1 is never drawn. Parts 2 and up are drawn only when the set has no vertex colours.
        // Empty groups are skipped.
        if (g.part == 1 || (g.part >= 2 && set.hasVertexColours) || g.indices.empty())
            continue;
        const Material& m = set.materials[g.material];
        const bool blended = m.mode == MaterialMode::Blended || m.mode == MaterialMode::ShadowDecal;
        // Each call draws either the blended groups or the rest, so a caller makes two calls to
        // draw a whole model.
        if (blended != blendedPass)
            continue;
        glBindTexture(GL_TEXTURE_2D, m.texture);
        if (m.alphaTest)
            glEnable(GL_ALPHA_TEST);
        if (m.bothSides)
            glDisable(GL_CULL_FACE);
        if (blended) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Blended groups write no depth, so they do not hide one another. The negative offset
            // pulls them towards the camera, so a decal lying on a surface wins the depth test
            // against it.
            glPolygonOffset(-6, 8);
        }
        const bool flat = !m.lighting || m.mode == MaterialMode::ShadowDecal;
        if (flat) {
            // The colour array is switched off, because while it is on it would override
            // glColor4f. Shadow decals become 70% black.
            glDisableClientState(GL_COLOR_ARRAY);
            glDisable(GL_LIGHTING);
            if (m.mode == MaterialMode::ShadowDecal)
                glColor4f(0, 0, 0, 0.7f);
            else
                glColor4fv(m.colour);
        }
        glPushMatrix();
        // A part with no pivot of its own uses pivot 0; each group is drawn moved by its part's
        // pivot.
        const Float3& pivot = mesh.pivots[g.part < mesh.pivots.size() ? g.part : 0];
        glTranslatef(pivot.x, pivot.y, pivot.z);
        glDrawElements(GL_TRIANGLES, GLsizei(g.indices.size()), GL_UNSIGNED_SHORT, g.indices.data());
        glPopMatrix();
        if (flat) {
            if (set.hasVertexColours)
                glEnableClientState(GL_COLOR_ARRAY);
            else
                glEnable(GL_LIGHTING);
        }
        // The state is reset after every group, so the next group starts with culling on, blending
        // off and depth writes on, whatever the previous material set.
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

// A sky row needs at least eight fields: fields 2 to 4 are the ambient RGB and fields 5 to 7 are
// the diffuse RGB. The angles are in degrees; azimuth 90 with elevation 0 gives the direction
// (1,0,0).
void lights(const std::vector<std::string>& sky, float azimuth, float elevation)
{
    const float ambient[4] = {std::stof(sky[2]), std::stof(sky[3]), std::stof(sky[4]), 1};
    const float diffuse[4] = {std::stof(sky[5]), std::stof(sky[6]), std::stof(sky[7]), 1};
    const float az = azimuth * 0.017453292f, el = elevation * 0.017453292f;
    const float direction[4] = {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el), 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    // w = 0 makes a directional light. Its position is transformed by the current modelview, so
    // callers set it after lookAt to fix the light in world space.
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
}

// OpenGL returns rows bottom-up, so each row is copied into the picture upside down.
// PACK_ALIGNMENT 1, set in main, keeps each row at exactly 2400 bytes.
bool savePicture(const char* path)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    Picture picture(kWidth, kHeight, 3);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(picture.at(0, kHeight - 1 - y), &pixels[size_t(y) * kWidth * 3], size_t(kWidth) * 3);
    return writePng(path, picture);
}


// A car on the first grid slot of a track, seen by a chase camera, drawn
// through the game's renderer in the race's order of passes.
int drawRace(size_t trackIndex, size_t skyIndex, size_t carIndex, int paint)
{
    // Returns 2 when any index is out of range, and main then reports that there is nothing to
    // draw.
    const auto maps = definitionRows("maps.def");
    const auto cars = definitionRows("cars.def");
    const auto skies = definitionRows("skies.def");
    if (trackIndex >= maps.size() || skyIndex >= skies.size() || carIndex >= cars.size())
        return 2;
    const auto& map = maps[trackIndex];
    const auto& sky = skies[skyIndex];
    const float azimuth = std::stof(map[1]), elevation = std::stof(map[2]);
    const float ambient[3] = {std::stof(sky[2]), std::stof(sky[3]), std::stof(sky[4])};
    const float diffuse[3] = {std::stof(sky[5]), std::stof(sky[6]), std::stof(sky[7])};
    const float az = azimuth * 0.017453292f, el = elevation * 0.017453292f;
    const Float3 light{std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};

    Mesh track;
    track.load(map[0].c_str(), kTrackParts);
    // The track is scaled before its materials and octree are built, so both work in the same
    // coordinates as the camera placed from pivot 1.
    track.scale(10.0f);
    MaterialSet trackSet;
    trackSet.load(&track, ambient, diffuse, &light);
    // These are slopes at distance 1: a half-width of 0.7 and a half-height of 0.7 * 500 / 800 =
    // 0.4375. glFrustum below multiplies them by the 0.1 near distance.
    FrustumParams params;
    params.left = -0.7f;
    params.right = 0.7f;
    params.bottom = -0.7f * kHeight / kWidth;
    params.top = 0.7f * kHeight / kWidth;
    params.nearDistance = 0.1f;
    params.farDistance = 200.0f;
    Octree octree;
    octree.build(params, track, 150, 50);
    ModelRenderer trackRenderer;
    trackRenderer.bind(&track, &trackSet, &octree);

    Mesh car;
    car.load(cars[carIndex][0].c_str(), kCarParts);
    const auto paints = definitionRows(cars[carIndex][1].c_str());
    // Row 1 of the paint file lists the base material names from field 4 on, and row paint+1 lists
    // their replacements. Paint 0, or one without a row, leaves the names unchanged. Renaming must
    // happen before carSet.load.
    if (paint > 0 && size_t(paint) + 1 < paints.size())
        for (std::string& name : car.materialNames)
            for (size_t k = 4; k < paints[1].size() && k < paints[size_t(paint) + 1].size(); ++k)
                if (name == paints[1][k])
                    name = paints[size_t(paint) + 1][k];
    MaterialSet carSet;
    carSet.load(&car);
    const GLuint cube = makeCubeMap(loadImage(sky[1], 3));
    PartTransforms wheels;
    wheels.firstPart = 2;
    wheels.endPart = 5;
    // The modelview stack serves as a calculator here: the wheel's pivot translation, plus a
    // 12-degree turn about y for parts 2 and 3, is read back as one matrix per part.
    for (int part = 2; part < 5; ++part) {
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(car.pivots[size_t(part)].x, car.pivots[size_t(part)].y, car.pivots[size_t(part)].z);
        if (part < 4)
            glRotatef(12.0f, 0, 1, 0);
        Matrix4 m;
        glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
        glPopMatrix();
        wheels.matrices.push_back(m);
    }
    ModelRenderer carRenderer;
    carRenderer.bind(&car, &carSet, nullptr);
    carRenderer.computeBounds(params, car);
    carRenderer.cubeMapTexture = cube;
    carRenderer.partTransforms = &wheels;

    // The car on slot 0 and the chase camera 6 m behind it, 2.2 m up.
    const Float3 start = track.pivots[1];
    // carA is the car's z and carB its x. For pivot (10,0,50), the car stands at x 12.5, z 47.7,
    // the eye is at (12.5, 2.2, 41.7) and the target at (12.5, 1, 51.7).
    const float carA = start.z - 0.1f - 2.2f, carB = start.x + 2.5f;
    const float eye[3] = {carB, 2.2f, carA - 6.0f};
    const float target[3] = {carB, 1.0f, carA + 4.0f};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(params.left * 0.1f, params.right * 0.1f, params.bottom * 0.1f, params.top * 0.1f, 0.1f, 200.0f);
    glMatrixMode(GL_MODELVIEW);
    lookAt(eye, target);
    lights(sky, azimuth, elevation);
    Matrix4 view;
    // view is captured before the car's translation; it drives the track's culling and the
    // reflection matrix.
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);

    // The passes run in order: opaque track, sky (background only), blended track over the sky,
    // then the car's shadow decals, opaque parts and reflections.
    trackRenderer.updateVisibility(view);
    trackRenderer.drawOpaque();
    drawSky(sky[0], azimuth, eye, target);
    lookAt(eye, target);
    trackRenderer.drawBlended();
    glPushMatrix();
    glTranslatef(carB, 0, carA);
    Matrix4 carView;
    // carView includes the car's placement, so the car's culling works in car space.
    glGetFloatv(GL_MODELVIEW_MATRIX, carView.m);
    carRenderer.updateVisibility(carView);
    carRenderer.drawShadowDecals();
    carRenderer.drawOpaque();
    glPopMatrix();
    // Reflections: the environment matrix times the inverse of the view's rotation.
    Matrix4 rotation = view, inverse;
    // Clearing the translation leaves only the rotation, so its inverse turns eye-space directions
    // back into world directions.
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    invertMatrix4(inverse, rotation);
    glPushMatrix();
    glLoadIdentity();
    // Flipping all three axes and turning by -azimuth line the cube map up with the sky dome's
    // yaw.
    glScalef(-1, -1, -1);
    glRotatef(-azimuth, 0, 1, 0);
    Matrix4 environment;
    glGetFloatv(GL_MODELVIEW_MATRIX, environment.m);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(environment.m);
    glMultMatrixf(inverse.m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(carB, 0, carA);
    carRenderer.drawReflections();
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    // The texture matrix is reset so that later texture lookups are not rotated.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // track and car need argv[3] to argv[5]; race also needs argv[6] and argv[7], which are
    // checked in its branch.
    if (argc < 6) {
        std::fprintf(stderr, "usage: kavrel-content-view GAME.DAT OUT.png track INDEX SKY [VIEW] | car INDEX PAINT\n");
        return 2;
    }
    unsigned char key[64];
    // Every later dataFile.open reads members of this archive, including the definition files and
    // images.
    buildArchiveKey(key);
    if (!dataFile.useArchive(argv[1], key)) {
        std::fprintf(stderr, "%s: cannot open\n", argv[1]);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (!SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL))
        return 1;
    glViewport(0, 0, kWidth, kHeight);
    // An alignment of 1 keeps 800 * 3-byte rows tightly packed for glReadPixels in savePicture.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHT0);
    // The alpha threshold serves drawModel's alphaTest materials. A black global ambient leaves
    // the sky row's LIGHT0 ambient as the only ambient light.
    glAlphaFunc(GL_GREATER, 0.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float black[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glClearColor(0.3f, 0.3f, 0.35f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const auto maps = definitionRows("maps.def");
    const auto cars = definitionRows("cars.def");
    const auto skies = definitionRows("skies.def");
    const std::string kind = argv[3];
    // A non-numeric argument reads as 0, and a negative one becomes a huge size_t that fails the
    // range checks.
    const size_t index = size_t(std::atoi(argv[4]));
    const int variant = std::atoi(argv[5]);
    if (kind == "race") {
        // For race, the arguments are track argv[4], sky argv[5], car argv[6] and paint argv[7].
        if (argc < 8 || drawRace(index, size_t(variant), size_t(std::atoi(argv[6])), std::atoi(argv[7])) != 0) {
            std::fprintf(stderr, "nothing to draw\n");
            return 2;
        }
    } else if (kind == "track" && index < maps.size() && size_t(variant) < skies.size()) {
        const auto& map = maps[index];
        const auto& sky = skies[size_t(variant)];
        const float azimuth = std::stof(map[1]), elevation = std::stof(map[2]);
        Mesh track;
        track.load(map[0].c_str(), kTrackParts);
        track.scale(10.0f);
        const float ambient[3] = {std::stof(sky[2]), std::stof(sky[3]), std::stof(sky[4])};
        const float diffuse[3] = {std::stof(sky[5]), std::stof(sky[6]), std::stof(sky[7])};
        const float az = azimuth * 0.017453292f, el = elevation * 0.017453292f;
        const Float3 light{std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
        MaterialSet set;
        set.load(&track, ambient, diffuse, &light);
        const Float3 start = track.pivots[1];
        // View 0 is the default, behind the grid slot looking forward.
        const int view = argc > 6 ? std::atoi(argv[6]) : 0;
        float eye[3] = {start.x + 2.5f, 2.6f, start.z - 9.0f};
        float target[3] = {start.x + 2.5f, 1.2f, start.z + 10.0f};
        if (view == 1) {  // high above, looking over the whole track
            eye[0] = start.x + 140.0f;
            eye[1] = 110.0f;
            eye[2] = start.z - 150.0f;
            target[0] = start.x - 60.0f;
            target[1] = 0.0f;
            target[2] = start.z + 40.0f;
        } else if (view == 3) {  // towards the sun, which should face the light
            // View 3 aims 20 m along the light's direction.
            target[0] = eye[0] + light.x * 20.0f;
            target[1] = eye[1] + light.y * 20.0f;
            target[2] = eye[2] + light.z * 20.0f;
        } else if (view == 2) {  // looking back at the grid
            eye[2] = start.z + 25.0f;
            target[2] = start.z - 10.0f;
        }
        // The far plane grows to 900 for view 1, whose eye is about 110 m up and 150 m back.
        perspective(55.0f, 0.1f, view == 1 ? 900.0f : 200.0f);
        lookAt(eye, target);
        lights(sky, azimuth, elevation);
        drawModel(track, set, false);
        drawSky(sky[0], azimuth, eye, target);
        lookAt(eye, target);
        drawModel(track, set, true);
    } else if (kind == "car" && index < cars.size()) {
        Mesh car;
        car.load(cars[index][0].c_str(), kCarParts);
        // Paint rows name the materials that take the place of row 0's.
        const auto paints = definitionRows(cars[index][1].c_str());
        // Paint rows are applied exactly as in drawRace.
        if (variant > 0 && size_t(variant) + 1 < paints.size())
            for (std::string& name : car.materialNames)
                for (size_t k = 4; k < paints[1].size() && k < paints[size_t(variant) + 1].size(); ++k)
                    if (name == paints[1][k])
                        name = paints[size_t(variant) + 1][k];
        MaterialSet set;
        set.load(&car);
        perspective(40.0f, 0.1f, 100.0f);
        const float eye[3] = {4.5f, 2.0f, 5.0f}, target[3] = {0, 0.5f, 0};
        lookAt(eye, target);
        // Car views are lit with the first sky row's colours and a fixed light at 40 degrees
        // azimuth and 40 degrees elevation.
        lights(skies[0], 40.0f, 40.0f);
        // A grey floor to stand on.
        glDisable(GL_TEXTURE_2D);
        // The floor is an unlit, untextured 12 by 12 m square at y = 0; drawModel then switches
        // lighting on again as each material needs.
        glDisable(GL_LIGHTING);
        glColor3f(0.45f, 0.47f, 0.45f);
        glBegin(GL_QUADS);
        glVertex3f(-6, 0, -6);
        glVertex3f(-6, 0, 6);
        glVertex3f(6, 0, 6);
        glVertex3f(6, 0, -6);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        drawModel(car, set, true);
        drawModel(car, set, false);
    } else {
        std::fprintf(stderr, "nothing to draw\n");
        return 2;
    }
    // glFinish makes sure all drawing is done before the pixels are read; a PNG that fails to
    // write returns 1.
    glFinish();
    const bool ok = savePicture(argv[2]);
    SDL_Quit();
    return ok ? 0 : 1;
}
