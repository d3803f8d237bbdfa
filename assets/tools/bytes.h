// Bytes written and read little-endian, as every file format the picture tool writes stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zoddle::draw {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
inline void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
inline void poke16(Bytes& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
inline void poke32(Bytes& out, std::size_t at, std::uint32_t value) {
    poke16(out, at, value & 0xFFFF);
    poke16(out, at + 2, value >> 16);
}
inline std::uint32_t peek16(const Bytes& in, std::size_t at) { return in[at] | (in[at + 1] << 8); }
inline std::uint32_t peek32(const Bytes& in, std::size_t at) { return peek16(in, at) | (peek16(in, at + 2) << 16); }

}  // namespace zoddle::draw
