/*
 * Parses a text 3dm mesh in two passes over the same open file. The first pass sums the "v" count
 * lines to size one shared vertex array and counts lines to bound every later count. The second
 * pass reads the header and material names, then each "o" object block: an offset line, vertex
 * lines and face lines. The small scanners tell NoMatch apart from Bad, so lines of another form
 * are skipped while malformed numbers abort the load and reset the Mesh to empty. Afterwards,
 * accumulated face normals are normalised and vertices are made relative to their part's pivot;
 * scale and findGroupByPart work on that result.
 */
#include "graphics/Mesh.h"

#include "core/DataFile.h"
#include "core/StringUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int lineSize = 1024;
// Indices are unsigned 16-bit, so a mesh addresses at most this many vertices.
constexpr uint64_t maxVertices = 65536;

enum class Scan { Ok, NoMatch, Bad };

const char* skipSpace(const char* p)
{
    while (*p && isSpaceChar(*p))
        ++p;
    return p;
}

// Reads like "%u", but a minus sign or a value beyond 32 bits is bad input
// rather than a silently wrapped count.
Scan scanUnsigned(const char*& p, uint32_t& out)
{
    // A leading sign is accepted so that "-0" can pass. Any other negative value is reported as
    // Bad below.
    const char* q = skipSpace(p);
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
    }
    if (*q < '0' || *q > '9')
        return Scan::NoMatch;
    uint64_t value = 0;
    while (*q >= '0' && *q <= '9') {
        value = value * 10 + uint64_t(*q - '0');
        // Checking after every digit keeps the 64-bit accumulator far from overflow. For example,
        // "4294967296" becomes Bad at its last digit.
        if (value > 0xffffffffu)
            return Scan::Bad;
        ++q;
    }
    if (negative && value != 0)
        return Scan::Bad;
    out = uint32_t(value);
    p = q;
    return Scan::Ok;
}

// Reads like "%f"; infinities and not-a-numbers are bad input.
Scan scanFloat(const char*& p, float& out)
{
    char* end = nullptr;
    // strtof skips leading whitespace itself. A value too large for a float, such as "1e40", comes
    // back infinite and is rejected as Bad.
    const float value = std::strtof(p, &end);
    if (end == p)
        return Scan::NoMatch;
    if (!std::isfinite(value))
        return Scan::Bad;
    out = value;
    p = end;
    return Scan::Ok;
}

// All of the given numbers must be present and sound.
bool scanFloats(const char* p, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        if (scanFloat(p, out[i]) != Scan::Ok)
            return false;
    return true;
}

// "<letter> %u": NoMatch when the line has another form.
Scan scanKeyedCount(const char* line, char letter, uint32_t& out)
{
    // The letter must be the first character of the line. An indented "v" line is NoMatch.
    if (line[0] != letter)
        return Scan::NoMatch;
    const char* p = line + 1;
    return scanUnsigned(p, out);
}

// "3dm %u %u"
Scan scanHeader(const char* line, uint32_t& objects, uint32_t& materials)
{
    if (std::strncmp(line, "3dm", 3) != 0)
        return Scan::NoMatch;
    const char* p = line + 3;
    const Scan a = scanUnsigned(p, objects);
    if (a != Scan::Ok)
        return a;
    return scanUnsigned(p, materials);
}

Float3 sub(const Float3& a, const Float3& b)
{
    return Float3{a.x - b.x, a.y - b.y, a.z - b.z};
}

void addTo(Float3& a, const Float3& b)
{
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
}

struct Reader {
    char line[lineSize] = {};
    bool next() { return dataFile.readLine(line, lineSize) != nullptr; }
};

} // namespace

void Mesh::load(const char* path, const char* const* partNames)
{
    *this = Mesh{};
    // The Mesh is reset before opening, so a missing file also leaves it empty.
    if (!dataFile.open(path, "r"))
        return;

    // Vertex count pass. The line count bounds the counts a header or block
    // may declare, so no hostile count can ask for a huge allocation.
    Reader in;
    uint64_t total = 0;
    uint64_t lineCount = 0;
    bool bad = false;
    // Every line counts, including "v" lines outside object blocks. lineCount later caps header
    // and face counts.
    while (in.next()) {
        ++lineCount;
        uint32_t n = 0;
        const Scan s = scanKeyedCount(in.line, 'v', n);
        if (s == Scan::Bad)
            bad = true;
        else if (s == Scan::Ok)
            total += n;
    }
    // A sum above 65536 could not be addressed by 16-bit indices, so the load stops before any
    // allocation.
    if (bad || total > maxVertices) {
        dataFile.close();
        return;
    }
    // The second pass reads the file again from its start.
    dataFile.rewind();

    vertexCount = uint32_t(total);
    positions.assign(vertexCount, Float3{});
    normals.assign(vertexCount, Float3{});
    texCoords.assign(size_t(vertexCount) * 2, 0.0f);
    // Marks vertices read from a short continuation line that reuses the previous full position.
    // The normal pass uses these marks to share normals.
    std::vector<uint8_t> continuation(vertexCount, 0);

    size_t partCount = 0;
    if (partNames)
        while (partNames[partCount])
            ++partCount;
    // At least one pivot exists, so part 0 is always a valid index even without a part list.
    pivots.assign(partCount > 0 ? partCount : 1, Float3{});

    std::vector<Float3> offsets;
    std::vector<uint32_t> endVertex;
    std::vector<uint8_t> pivotObject;
    bool headerSeen = false;
    uint32_t declaredMaterials = 0;
    uint32_t k = 0;
    uint32_t first = 0;
    // The last counts read carry over from block to block: a count line of
    // another form keeps them.
    uint32_t n = 0;
    uint32_t m = 0;
    // This holds the position before the offset is added. It carries across blocks, so a block
    // that opens with a continuation line takes the last full position of the block before.
    Float3 lastPosition{};

    while (!bad && in.next()) {
        // Lines before the "3dm" header are skipped, whatever their form.
        if (!headerSeen) {
            uint32_t objects = 0;
            uint32_t materials = 0;
            const Scan s = scanHeader(in.line, objects, materials);
            // The limit is never below 65536. A 100-line file may still declare up to 65536
            // objects.
            const uint64_t countLimit = std::max<uint64_t>(lineCount, maxVertices);
            if (s == Scan::Bad || (s == Scan::Ok && (objects > countLimit || materials > countLimit))) {
                bad = true;
                break;
            }
            if (s != Scan::Ok)
                continue;
            headerSeen = true;
            declaredMaterials = materials;
            groups.assign(objects, MeshGroup{});
            groupCount = objects;
            offsets.assign(objects, Float3{});
            endVertex.assign(objects, 0);
            pivotObject.assign(objects, 0);
            // Slot 0 is the unnamed material, so file names fill slots 1 to materials, and
            // material 0 on an offset line means unnamed.
            materialNames.assign(size_t(materials) + 1, std::string());
            materialCount = materials + 1;
            bool ended = false;
            for (uint32_t i = 1; i <= materials; ++i) {
                // A file ending among the names stops reading without marking it bad. The Mesh
                // keeps its header arrays and has no blocks.
                if (!in.next()) {
                    ended = true;
                    break;
                }
                // Names are capped at 255 characters, and trailing whitespace, including the line
                // end, is trimmed.
                size_t length = std::min<size_t>(std::strlen(in.line), 255);
                while (length > 0 && isSpaceChar(in.line[length - 1]))
                    --length;
                materialNames[i].assign(in.line, length);
            }
            if (ended)
                break;
            continue;
        }
        // Only lines beginning "o " open a block. Anything else between blocks is ignored.
        if (in.line[0] != 'o' || in.line[1] != ' ')
            continue;
        if (k >= groupCount) {
            bad = true;   // more blocks than the header declares
            break;
        }
        MeshGroup& group = groups[k];

        // Object name against the part list: an exact name makes the pivot
        // object (the first one only), a longer name with the entry as prefix
        // joins the part; a later entry overrides an earlier one.
        if (partNames && partCount > 0) {
            const char* name = in.line + 2;
            size_t nameLength = 0;
            // The object name ends at the first whitespace.
            while (name[nameLength] && !isSpaceChar(name[nameLength]))
                ++nameLength;
            for (uint32_t i = 0; i < partCount; ++i) {
                const char* entry = partNames[i];
                const size_t entryLength = std::strlen(entry);
                if (entryLength == 0)
                    continue;
                // With entry "wheel" (index 2), object "wheel" becomes the pivot object of part 2
                // and "wheel_l" joins part 2. An object also matching a later entry ends in that
                // later part.
                if (nameLength == entryLength && std::strncmp(name, entry, entryLength) == 0) {
                    group.part = i;
                    bool taken = false;
                    // Only earlier blocks are checked, so the first exact match in file order
                    // holds the pivot.
                    for (uint32_t g = 0; g < k; ++g)
                        if (groups[g].part == i && pivotObject[g])
                            taken = true;
                    pivotObject[k] = taken ? 0 : 1;
                } else if (nameLength > entryLength && std::strncmp(name, entry, entryLength) == 0) {
                    group.part = i;
                }
            }
        }

        // Offset line.
        {
            float offset[3] = {};
            uint32_t material = 0;
            bool ok = in.next();
            const char* p = in.line;
            for (float& f : offset)
                ok = ok && scanFloat(p, f) == Scan::Ok;
            ok = ok && scanUnsigned(p, material) == Scan::Ok;
            // A material equal to the header count is accepted; it names the last slot.
            if (!ok || material > declaredMaterials) {
                bad = true;
                break;
            }
            offsets[k] = Float3{offset[0], offset[1], offset[2]};
            group.material = material;
        }

        // Vertex count line and the vertex lines.
        if (!in.next() || scanKeyedCount(in.line, 'v', n) == Scan::Bad || uint64_t(first) + n > vertexCount) {
            bad = true;
            break;
        }
        for (uint32_t i = 0; i < n && !bad; ++i) {
            const uint32_t v = first + i;
            if (!in.next()) {
                bad = true;
                break;
            }
            float values[5] = {};
            // A line starting with a space is a continuation holding only u and v. Its position is
            // copied from the last full vertex.
            if (in.line[0] == ' ') {
                if (!scanFloats(in.line, values, 2)) {
                    bad = true;
                    break;
                }
                positions[v] = lastPosition;
                texCoords[size_t(v) * 2] = values[0];
                texCoords[size_t(v) * 2 + 1] = values[1];
                continuation[v] = 1;
            } else {
                if (!scanFloats(in.line, values, 5)) {
                    bad = true;
                    break;
                }
                positions[v] = Float3{values[0], values[1], values[2]};
                texCoords[size_t(v) * 2] = values[3];
                texCoords[size_t(v) * 2 + 1] = values[4];
                lastPosition = positions[v];
            }
            // Offsets move only non-pivot objects here; their part's pivot is subtracted after all
            // blocks. Pivot objects keep their file coordinates.
            if (!pivotObject[k])
                addTo(positions[v], offsets[k]);
        }
        if (bad)
            break;
        // Records where this block's vertices end, for the pivot pass.
        endVertex[k] = first + n;

        // Face count line and the face lines.
        if (!in.next() || scanKeyedCount(in.line, 'f', m) == Scan::Bad || m > lineCount) {
            bad = true;
            break;
        }
        // m was bounded by lineCount above, which limits this allocation.
        group.indexCount = 3 * m;
        group.indices.assign(size_t(3) * m, 0);
        for (uint32_t f = 0; f < m; ++f) {
            // Corners the line does not supply stay 0; reading stops at the
            // first one missing.
            uint32_t corner[3] = {};
            bool ok = in.next();
            const char* p = in.line;
            for (uint32_t& c : corner) {
                // Once one corner is missing, the rest stay 0 and the line is still accepted. Only
                // a Bad number rejects it.
                const Scan s = ok ? scanUnsigned(p, c) : Scan::NoMatch;
                if (s == Scan::Bad)
                    ok = false;
                if (s != Scan::Ok)
                    break;
            }
            if (!ok) {
                bad = true;
                break;
            }
            for (int c = 0; c < 3; ++c) {
                // Numbered from the block's first vertex, in 16 bits.
                const uint16_t index = uint16_t(first + corner[c]);
                if (index >= vertexCount) {
                    bad = true;
                    break;
                }
                group.indices[size_t(f) * 3 + size_t(c)] = index;
            }
            if (bad)
                break;
        }
        if (bad)
            break;

        // Face normals, weighted by area, shared by every vertex of a run.
        for (uint32_t f = 0; f < m; ++f) {
            const uint16_t* t = &group.indices[size_t(f) * 3];
            Float3 normal;
            // The edge cross product has a length of twice the triangle's area, so larger faces
            // weigh more. Its direction follows the counter-clockwise corner order.
            crossProduct(normal, sub(positions[t[1]], positions[t[0]]), sub(positions[t[2]], positions[t[0]]));
            for (int c = 0; c < 3; ++c) {
                uint32_t v = t[c];
                // Walks back to the full vertex heading the run. If 10 is full and 11 and 12 are
                // continuations, corner 12 adds the normal to 10, 11 and 12.
                while (v > 0 && continuation[v])
                    --v;
                addTo(normals[v], normal);
                for (uint32_t w = v + 1; w < vertexCount && continuation[w]; ++w)
                    addTo(normals[w], normal);
            }
        }
        ++k;
        first += n;
    }
    dataFile.close();
    if (bad) {
        *this = Mesh{};
        return;
    }

    // Declared blocks that never appeared get empty vertex ranges ending at the last vertex read.
    for (uint32_t g = k; g < groupCount; ++g)
        endVertex[g] = first;

    for (uint32_t g = 0; g < groupCount; ++g)
        groups[g].pivotObject = pivotObject[g] != 0;

    // Pivots from the first pivot object of each part; every other object's
    // vertices become relative to its part's pivot.
    for (size_t i = 0; i < pivots.size(); ++i)
        for (uint32_t g = 0; g < groupCount; ++g)
            if (groups[g].part == i && pivotObject[g]) {
                // The pivot is the pivot object's offset. Parts with no pivot object keep a zero
                // pivot.
                pivots[i] = offsets[g];
                break;
            }
    for (uint32_t g = 0; g < groupCount; ++g) {
        if (pivotObject[g])
            continue;
        const Float3& pivot = pivots[groups[g].part];
        // Block g's vertices run from the previous block's end to its own end.
        for (uint32_t v = g == 0 ? 0 : endVertex[g - 1]; v < endVertex[g]; ++v) {
            // Offset (5,0,0) and pivot (2,0,0) turn a file vertex (1,0,0) into (4,0,0) here, since
            // the offset was already added.
            positions[v].x -= pivot.x;
            positions[v].y -= pivot.y;
            positions[v].z -= pivot.z;
        }
    }

    for (Float3& n : normals) {
        // Squaring in double keeps large components from overflowing. A zero normal gives 0/0 =
        // NaN and falls back to (0,0,1).
        const float length = float(std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z));
        const Float3 unit{n.x / length, n.y / length, n.z / length};
        const bool sound = std::isfinite(unit.x) && std::isfinite(unit.y) && std::isfinite(unit.z)
                        && std::fabs(unit.x) <= FLT_MAX && std::fabs(unit.y) <= FLT_MAX && std::fabs(unit.z) <= FLT_MAX;
        n = sound ? unit : Float3{0.0f, 0.0f, 1.0f};
    }
}

void Mesh::scale(float factor)
{
    if (groupCount == 0)
        return;
    // Scales every vertex below the highest index any group uses, whether used or not. It also
    // scales every pivot below the highest part number any group uses.
    uint32_t vertexEnd = 0;
    uint32_t partEnd = 0;
    for (const MeshGroup& g : groups) {
        // Reading stops at both indexCount and the vector's size, so a mismatch between them
        // cannot run past the data.
        for (uint32_t i = 0; i < g.indexCount && i < g.indices.size(); ++i)
            vertexEnd = std::max<uint32_t>(vertexEnd, uint32_t(g.indices[i]) + 1);
        partEnd = std::max(partEnd, g.part + 1);
    }
    vertexEnd = std::min<uint32_t>(vertexEnd, uint32_t(positions.size()));
    partEnd = std::min<uint32_t>(partEnd, uint32_t(pivots.size()));
    for (uint32_t v = 0; v < vertexEnd; ++v) {
        positions[v].x *= factor;
        positions[v].y *= factor;
        positions[v].z *= factor;
    }
    for (uint32_t p = 0; p < partEnd; ++p) {
        pivots[p].x *= factor;
        pivots[p].y *= factor;
        pivots[p].z *= factor;
    }
}

int Mesh::findGroupByPart(uint32_t part) const
{
    for (uint32_t g = 0; g < groupCount && g < groups.size(); ++g)
        if (groups[g].part == part)
            return int(g);
    return -1;
}
