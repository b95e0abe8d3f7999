#include "tools/content/ContentParts.h"

bool writeSounds(const std::string&)
{
    return true;  // placeholder until the sound synthesiser lands
}
