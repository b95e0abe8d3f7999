#include "dialog/GuiResources.h"

int guiGlyph(unsigned char b) { return (b >= 32 && b <= 126) ? b - 32 : 95; }
void GuiResources::build() {}
void GuiResources::release() {}
