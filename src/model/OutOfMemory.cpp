// The text of a row that could not be made.
#include "model/OutOfMemory.h"

#include <string>

void throwRowOutOfMemory(const char* prefix, int64_t row, size_t bytes) {
    throw OutOfMemory(std::string(prefix) + std::to_string(row) + ",len-" + std::to_string(bytes) +
                      " memery malloc error!");
}
