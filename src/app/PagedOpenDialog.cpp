// The page arithmetic of the paged-open dialog and the checks of the path, start and size it was given.
#include "app/PagedOpenDialog.h"

#include "files/delimited/PagedFile.h"
#include "texts/UiText.h"

#include <algorithm>

int64_t pagedFieldNumber(std::u16string_view text) {
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        value = std::min<int64_t>(value * 10 + (c - u'0'), INT64_MAX / 20);
    }
    return value;
}

int64_t previousPageStart(int64_t start, int64_t size) { return start <= size ? 1 : start - size; }

std::optional<int64_t> nextPageStart(int64_t start, int64_t size, int64_t total) {
    // The page at start shows lines start … start + size − 1: a next page needs a line after them.
    if (start + size > total) return std::nullopt;
    return start + size;
}

PagedOpenInput checkPagedOpen(std::u16string_view path, std::u16string_view startText, std::u16string_view sizeText,
                              std::u16string_view totalText, bool counted) {
    PagedOpenInput input;
    if (path.empty()) {
        input.refusal = uiText(kPathRequired);
        return input;
    }
    input.totalRows = pagedFieldNumber(totalText);
    input.startRow = pagedFieldNumber(startText);
    if (input.startRow == 0 || (counted && input.startRow > input.totalRows)) input.startRow = 1;
    input.pageSize = pagedFieldNumber(sizeText);
    if (input.pageSize == 0) input.pageSize = kDefaultPageSize;
    input.pageSize = std::min(input.pageSize, kMaxPageSize);
    return input;
}
