#pragma once

#include "graphics/Font.h"

#include <cstdint>
#include <vector>

// One line of a text block: maxChars quads laid out in place.
struct TextLine {
    std::vector<float> vertices;    // maxChars x 4 vertices of (x, y, z)
    std::vector<float> texCoords;   // maxChars x 4 pairs (u, v)
    int32_t vertexCount = 0;        // 4 x the characters laid out
    float colour[4] = {};           // used by drawColoured
    std::vector<char> text;         // the laid-out characters, NUL-terminated
};

// A fixed number of lines of at most maxChars characters, drawn as blended
// textured quads at depth -10 with the text scale 0.319. Nothing is allocated
// after init.
struct TextBlock {
    const Font* font = nullptr;
    std::vector<TextLine> lines;
    uint32_t lineCount = 0;
    int32_t maxChars = 0;
    int32_t hAlign = 0;   // < 0 lines end at x, 0 centred on x, > 0 lines start at x
    int32_t vAlign = 0;   // < 0 hangs below y, 0 centred on y, > 0 stands on y
    float size = 0.0f;    // line height in text units
    float x = 0.0f;
    float y = 0.0f;

    void init(int maxChars, uint32_t lineCount, float size, int hAlign, int vAlign,
              const Font& font, const float colour[4]);
    // Lays out text from line firstLine on, one line per line feed; characters
    // past maxChars on a line and lines past the last are dropped.
    void setText(uint32_t firstLine, const char* text);
    void setPosition(float x, float y);
    void setLineColour(uint32_t line, const float colour[4]);
    void setColour(const float colour[4]);

    // Each loads the identity, scales by the text scale and moves to (x, y).
    // draw and drawScaled use the current colour and leave that matrix;
    // drawColoured uses the line colours and loads the identity again.
    void draw(uint32_t texture) const;
    void drawColoured(uint32_t texture) const;
    void drawScaled(float scale, uint32_t texture) const;

    // What a line shows: its characters and its colour.
    const char* lineText(uint32_t line) const;
    const float* lineColour(uint32_t line) const;

private:
    void drawLines(bool coloured) const;
};
