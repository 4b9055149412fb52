#pragma once
// Replacing a run of a vector's elements by other elements, as a keystroke does to a line table:
// the elements both runs cover are overwritten in place, so the tail of the vector moves only
// when the count changes, and then only once.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

template <typename T, typename Iterator>
void splice(std::vector<T>& items, size_t first, size_t removed, Iterator begin, Iterator end) {
    const size_t inserted = static_cast<size_t>(std::distance(begin, end));
    const size_t common = std::min(removed, inserted);
    const auto at = items.begin() + static_cast<std::ptrdiff_t>(first);
    std::copy(begin, begin + static_cast<std::ptrdiff_t>(common), at);
    if (removed > common)
        items.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(removed));
    else
        items.insert(at + static_cast<std::ptrdiff_t>(common), begin + static_cast<std::ptrdiff_t>(common), end);
}
