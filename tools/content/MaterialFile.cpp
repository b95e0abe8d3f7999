/*
 * Writes one material as a four-line text file: the flag words, the texture and alpha file names
 * with "0" standing for none, four colour components, and the mode as its integer.
 */
#include "tools/content/MaterialFile.h"

#include <cstdio>

bool MaterialFile::write(const std::string& dir, const std::string& name) const
{
    const std::string path = dir + "/" + name + ".3mt";
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
        return false;
    }
    std::fprintf(file, "%s\n%s %s\n%g %g %g %g\n%d\n", flags.c_str(), texture.empty() ? "0" : texture.c_str(),
                 alpha.empty() ? "0" : alpha.c_str(), double(colour[0]), double(colour[1]), double(colour[2]),
                 double(colour[3]), int(mode));
    return std::fclose(file) == 0;
}
