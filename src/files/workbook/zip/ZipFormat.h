#pragma once
// Record signatures and method numbers of the zip container, shared by its reader and writer.
#include <cstdint>

namespace workbook::zip {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;

}  // namespace workbook::zip
