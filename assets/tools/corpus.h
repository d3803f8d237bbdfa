// The decoder's test corpus: valid variants of the portrait's metafile, and one fault per broken file.
#pragma once

#include <vector>

#include "assets/tools/named_files.h"

namespace zoddle::draw {

std::vector<NamedFile> corpus();

}  // namespace zoddle::draw
