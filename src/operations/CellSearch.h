#pragma once
// Whether a cell holds what find looks for: the find text prepared once (lower case when case does
// not matter, escapes resolved, the pattern compiled) and tested cell by cell.
#include "model/NumberText.h"
#include "operations/FindOptions.h"
#include "operations/Regex.h"

#include <cstdint>
#include <optional>
#include <string>

class CDataCore;

class CellSearch {
public:
    enum class State { Ready, NothingToFind, BadPattern };

    explicit CellSearch(const FindOptions& options);

    State state() const { return mState; }
    // The find text after lower-casing and escapes: what the cells are compared with.
    const std::u16string& needle() const { return mNeedle; }

    // Found, NotFound, or TooComplex when the pattern gave up on this cell.
    RegexResult cellMatches(const CDataCore& model, int32_t row, int32_t col) const;

private:
    FindOptions mOptions;
    State mState = State::Ready;
    std::u16string mNeedle;
    NumberClass mClass = NumberClass::Text;
    std::optional<Regex> mRegex;
};
