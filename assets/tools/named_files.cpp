#include "assets/tools/named_files.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace zoddle::draw {

bool writeAll(const std::filesystem::path& dir, const std::vector<NamedFile>& files) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const NamedFile& f : files) {
        std::ofstream out(dir / f.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
        if (!out) {
            std::cerr << "cannot write " << (dir / f.name).string() << "\n";
            return false;
        }
    }
    return true;
}

bool matchAll(const std::filesystem::path& dir, const std::vector<NamedFile>& files) {
    bool same = true;
    for (const NamedFile& f : files) {
        std::ifstream in(dir / f.name, std::ios::binary);
        const Bytes stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (stored != f.bytes) {
            std::cerr << (dir / f.name).string() << " differs from what the tool draws; run it again\n";
            same = false;
        }
    }
    return same;
}

}  // namespace zoddle::draw
