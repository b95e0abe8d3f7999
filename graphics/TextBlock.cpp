/*
 * Lays out and draws blocks of text as one textured quad per character. init allocates every
 * line's arrays at full size and fixes each quad's y and z, so setText only rewrites x, texture
 * coordinates, the stored characters and the count of vertices to draw. The draw methods set the
 * matrix and hand each line's arrays to glDrawArrays, with Font supplying glyph advances, spacing
 * and texture rectangles.
 */
#include "graphics/TextBlock.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

const float textScale = 0.319f;
const float textDepth = -10.0f;

}  // namespace

void TextBlock::init(int maxCharacters, uint32_t count, float lineSize, int horizontal,
                     int vertical, const Font& glyphFont, const float colour[4])
{
    font = &glyphFont;
    lineCount = count;
    maxChars = std::max(maxCharacters, 0);
    hAlign = horizontal;
    vAlign = vertical;
    size = lineSize;
    x = 0.0f;
    y = 0.0f;

    float top = 0.0f;
    if (vAlign > 0)
        top = size * float(lineCount);
    else if (vAlign == 0)
        top = size * float(lineCount) * 0.5f;

    lines.assign(lineCount, TextLine{});
    for (uint32_t i = 0; i < lineCount; ++i) {
        TextLine& line = lines[i];
        line.vertices.assign(size_t(maxChars) * 12, 0.0f);
        line.texCoords.assign(size_t(maxChars) * 8, 0.0f);
        line.text.assign(size_t(maxChars) + 1, '\0');
        line.vertexCount = 0;
        std::copy(colour, colour + 4, line.colour);
        const float bottomY = top - size * float(i + 1);
        const float topY = top - size * float(i);
        for (int slot = 0; slot < maxChars; ++slot) {
            float* v = &line.vertices[size_t(slot) * 12];
            // Each quad's corners run bottom-left, bottom-right, top-right, top-left; setText
            // writes x in the same order.
            const float ys[4] = {bottomY, bottomY, topY, topY};
            for (int k = 0; k < 4; ++k) {
                v[3 * k + 1] = ys[k];
                v[3 * k + 2] = textDepth;
            }
        }
    }
}

void TextBlock::setText(uint32_t firstLine, const char* text)
{
    if (!text)
        text = "";
    // Lines before firstLine are kept. Once the text has no further line feed the method returns,
    // so later lines keep their old characters and quads. Null or empty text clears only
    // firstLine.
    for (uint32_t a = firstLine; a < lineCount; ++a) {
        TextLine& line = lines[a];
        const char* end = text;
        while (*end != '\0' && *end != '\n')
            ++end;
        // Characters past maxChars are cut, but end still points at the line feed, so the next
        // line starts in the right place.
        const int count = int(std::min<long>(end - text, maxChars));

        // The width adds spacing after every glyph, the last included, then scales by size. Two
        // glyphs of advance 0.5 with spacing 0.1 and size 2 give 2.4, so a centred line starts at
        // -1.2.
        float width = 0.0f;
        for (int k = 0; k < count; ++k)
            width += font->glyphs[font->glyphCode(text[k])].advance + font->spacing;
        width *= size;
        float offset = 0.0f;
        if (hAlign < 0)
            offset = -width;
        else if (hAlign == 0)
            offset = -width / 2.0f;

        float pen = 0.0f;
        for (int k = 0; k < count; ++k) {
            const Glyph& g = font->glyphs[font->glyphCode(text[k])];
            float* v = &line.vertices[size_t(k) * 12];
            const float left = offset + pen;
            const float right = offset + pen + size * g.advance;
            v[0] = left;
            v[3] = right;
            v[6] = right;
            v[9] = left;
            float* t = &line.texCoords[size_t(k) * 8];
            const float uv[8] = {g.uLeft, g.vBottom, g.uRight, g.vBottom,
                                 g.uRight, g.vTop, g.uLeft, g.vTop};
            std::copy(uv, uv + 8, t);
            // The pen advances by the same amount per glyph as the width sum, so right-aligned
            // text ends size × spacing left of x.
            pen += size * (g.advance + font->spacing);
            line.text[size_t(k)] = text[k];
        }
        line.text[size_t(count)] = '\0';
        // drawLines draws only this many vertices, so stale quads beyond it are never shown.
        line.vertexCount = 4 * count;

        if (*end != '\n')
            return;
        text = end + 1;
    }
}

void TextBlock::setPosition(float anchorX, float anchorY)
{
    x = anchorX;
    y = anchorY;
}

void TextBlock::setLineColour(uint32_t line, const float colour[4])
{
    if (line >= lineCount)
        return;
    std::copy(colour, colour + 4, lines[line].colour);
}

void TextBlock::setColour(const float colour[4])
{
    for (TextLine& line : lines)
        std::copy(colour, colour + 4, line.colour);
}

void TextBlock::drawLines(bool coloured) const
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (const TextLine& line : lines) {
        // The colour is set before the empty-line check, so coloured drawing leaves the last
        // line's colour current.
        if (coloured)
            glColor4fv(line.colour);
        if (line.vertexCount == 0)
            continue;
        glVertexPointer(3, GL_FLOAT, 0, line.vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, line.texCoords.data());
        glDrawArrays(GL_QUADS, 0, line.vertexCount);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_BLEND);
}

void TextBlock::draw(uint32_t texture) const
{
    drawScaled(1.0f, texture);
}

// Unlike drawScaled, this reloads the identity afterwards, so later drawing does not inherit the
// text matrix.
void TextBlock::drawColoured(uint32_t texture) const
{
    glLoadIdentity();
    glScalef(textScale, textScale, 1.0f);
    glTranslatef(x, y, 0.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    drawLines(true);
    glLoadIdentity();
}

void TextBlock::drawScaled(float scale, uint32_t texture) const
{
    glLoadIdentity();
    glScalef(textScale, textScale, 1.0f);
    glTranslatef(x, y, 0.0f);
    // The extra scale is applied after the translation, so it scales about (x, y) and the anchor
    // stays put.
    if (scale != 1.0f)
        glScalef(scale, scale, 1.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    drawLines(false);
}

const char* TextBlock::lineText(uint32_t line) const
{
    // Out-of-range lines read as an empty string; lineColour answers them with an all-zero colour.
    return line < lineCount ? lines[line].text.data() : "";
}

const float* TextBlock::lineColour(uint32_t line) const
{
    static const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    return line < lineCount ? lines[line].colour : none;
}
