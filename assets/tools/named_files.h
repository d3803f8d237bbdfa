// Files made in memory, written to a folder, or compared with the ones stored there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "assets/tools/bytes.h"

namespace zoddle::draw {

struct NamedFile {
    std::string name;
    Bytes bytes;
};

bool writeAll(const std::filesystem::path& dir, const std::vector<NamedFile>& files);
// True when every file in dir holds exactly these bytes; names each one that does not.
bool matchAll(const std::filesystem::path& dir, const std::vector<NamedFile>& files);

}  // namespace zoddle::draw
