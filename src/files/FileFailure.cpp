// Setting a failure's English and Chinese reasons, and the grouped numbers and memory sizes they name.
#include "files/FileFailure.h"

#include <cstdio>

void setFailure(FileFailure* out, std::string english, std::u16string chinese) {
    if (!out) return;
    out->english = std::move(english);
    out->chinese = std::move(chinese);
}

std::string groupedNumber(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 65536 gets it
        // before index 2. Testing i first keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string memorySize(uint64_t bytes) {
    constexpr double kMegabyte = 1 << 20, kGigabyte = 1 << 30;
    char text[64];
    // Whole megabytes below 1 GB, one decimal from there on: 1,610,612,736 bytes give "1.5 GB".
    if (bytes < (uint64_t(1) << 30)) std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / kMegabyte);
    else std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / kGigabyte);
    return text;
}
