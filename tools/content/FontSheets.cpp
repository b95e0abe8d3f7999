#include "tools/content/ContentParts.h"

bool writeFontSheets(const std::string&)
{
    return true;  // placeholder until the font sheet renderer lands
}
