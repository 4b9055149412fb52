#pragma once
// The decisions of the paged-open dialog: previous and next page, and the checks of its Open button.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An unsigned decimal field: its leading digits (none: 0), at most what a page start can be.
int64_t pagedFieldNumber(std::u16string_view text);

// The start of the page before the one at `start` with `size` lines: never before line 1.
int64_t previousPageStart(int64_t start, int64_t size);
// The start of the next page, or nothing when the page at `start` already shows the last of the
// `total` lines counted (the caller says "没有下一页了").
std::optional<int64_t> nextPageStart(int64_t start, int64_t size, int64_t total);

struct PagedOpenInput {
    std::u16string refusal;  // the message when the dialog must stay open; empty when accepted
    int64_t startRow = 1;
    int64_t pageSize = 0;
    int64_t totalRows = 0;
};

// The Open button: a path is required; a start of 0, or beyond the total once the count has
// finished, becomes 1; a page size of 0 becomes 5,000,000.
PagedOpenInput checkPagedOpen(std::u16string_view path, std::u16string_view startText, std::u16string_view sizeText,
                              std::u16string_view totalText, bool counted);

inline constexpr std::u16string_view kNoNextPage = u"没有下一页了";
inline constexpr std::u16string_view kNextPageCaption = u"下一页";
inline constexpr std::u16string_view kPathRequired = u"文件路径不能为空！";
inline constexpr std::u16string_view kPathRequiredCaption = u"打开文件";
inline constexpr int64_t kDefaultPageSize = 5000000;
