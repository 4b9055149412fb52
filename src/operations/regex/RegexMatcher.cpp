// The backtracking matcher: runs a compiled program over a text with an explicit stack.
#include "operations/regex/Regex.h"

#include "operations/CaseMatching.h"

#include <climits>

namespace {

// Whether the unit passes a Unit, AnyUnit or Set instruction of the program. Inlined: it is the
// inner step of every try.
[[gnu::always_inline]] inline bool unitPasses(const RegexProgram& program, const RegexInstruction& in, char16_t unit) {
    switch (in.op) {
        case RegexOp::Unit: return (program.ignoreCase ? asciiLower(unit) : unit) == in.a;
        case RegexOp::AnyUnit: return !isLineTerminator(unit);
        case RegexOp::Set: {
            const UnitSet& set = program.sets[in.a];
            bool found = set.contains(unit);
            if (!found && program.ignoreCase) found = set.contains(asciiLower(unit)) || set.contains(asciiUpper(unit));
            return found != in.negate;
        }
        default: return true;
    }
}

// Whether a word unit lies on exactly one side of pos (\b).
bool atWordBoundary(std::u16string_view text, int32_t pos) {
    const bool before = pos > 0 && isWordUnit(text[pos - 1]);
    const bool after = pos < int32_t(text.size()) && isWordUnit(text[pos]);
    return before != after;
}

// A program that saves where the match begins and then tests one unit: a try from a start whose
// unit fails that test (or from the text's end) takes exactly these two steps and changes nothing.
constexpr uint64_t kStepsOfRefusedStart = 2;

bool testsFirstUnit(const RegexProgram& program) {
    if (program.code.size() < 2) return false;
    const RegexInstruction& save = program.code[0];
    const RegexOp test = program.code[1].op;
    return save.op == RegexOp::Save && save.a == 0 &&
           (test == RegexOp::Unit || test == RegexOp::AnyUnit || test == RegexOp::Set);
}

enum class FrameKind : uint8_t { Branch, Slot, Register };
struct Frame {
    FrameKind kind;
    int32_t a;  // Branch: instruction; Slot, Register: index
    int32_t b;  // Branch: position; Slot, Register: the value to put back
};

// A matcher's working memory, kept for the next search on the same thread: a search over millions
// of cells then allocates nothing for most of them. A search never starts inside another one.
struct MatcherMemory {
    std::vector<int32_t> slots;
    std::vector<int32_t> registers;
    std::vector<Frame> stack;
};

MatcherMemory& threadMatcherMemory() {
    thread_local MatcherMemory memory;
    return memory;
}

class Backtracker {
public:
    Backtracker(const RegexProgram& program, std::u16string_view text, RegexBudget& budget, MatcherMemory& memory)
        : mProgram(program), mText(text), mLength(int32_t(text.size())), mBudget(budget), mSlots(memory.slots),
          mRegisters(memory.registers), mStack(memory.stack) {
        mSlots.assign(2 * (program.groups + 1), -1);
        mRegisters.assign(program.registers, -1);
        mStack.clear();
    }

    // Tries a match that begins at start; wholeText asks that it end at the text's end.
    bool matchAt(int32_t start, bool wholeText) {
        // A failed run puts the slots back itself, but a match leaves its captures in them, so
        // each attempt starts again from -1, the value of a group that took no part.
        std::fill(mSlots.begin(), mSlots.end(), -1);
        mWholeText = wholeText;
        return run(0, start, 0);
    }

    bool exhausted() const { return mBudget.exhausted(); }
    const std::vector<int32_t>& slots() const { return mSlots; }

private:


    // The text of group again at pos; advances pos. A group that did not take part matches nothing.
    bool backReference(int32_t group, int32_t& pos) const {
        const int32_t begin = mSlots[2 * group], end = mSlots[2 * group + 1];
        if (begin < 0 || end < 0) return true;
        const int32_t length = end - begin;
        // Measured against what is left of the text, so the loop below cannot read past its end.
        if (length > mLength - pos) return false;
        for (int32_t i = 0; i < length; ++i)
            if (!unitsEqual(mText[begin + i], mText[pos + i], !mProgram.ignoreCase)) return false;
        pos += length;
        return true;
    }

    void setSlot(int32_t slot, int32_t value) {
        // The old value is pushed before the write. Two writes to one slot are undone newest
        // first, which ends at the oldest value.
        mStack.push_back(Frame{FrameKind::Slot, slot, mSlots[slot]});
        mSlots[slot] = value;
    }

    // A lookahead: its body runs on its own part of the stack and cannot be backtracked into.
    bool look(const RegexInstruction& in, int32_t pc, int32_t pos) {
        // A full copy is needed because LookEnd drops the undo frames of the body, leaving nothing
        // on the stack to restore from.
        const std::vector<int32_t> before = mSlots;
        // The present stack size becomes the floor of the inner run, so a failing body cannot pop
        // frames of the match around it.
        const bool found = run(pc + 1, pos, mStack.size());
        if (exhausted()) return false;
        if (in.negate || !found) {
            // A negative lookahead whose body matched has left captures behind; they must not
            // outlive it.
            mSlots = before;
            return in.negate && !found;
        }
        // The captures of a positive lookahead stay, and go again when the match backtracks past it.
        for (size_t slot = 0; slot < mSlots.size(); ++slot)
            if (mSlots[slot] != before[slot]) mStack.push_back(Frame{FrameKind::Slot, int32_t(slot), before[slot]});
        return true;
    }

    // Runs from (pc, pos) until Match or LookEnd (true) or until every branch above stack depth
    // `base` has failed (false; the captures are then as they were).
    bool run(int32_t pc, int32_t pos, size_t base) {
        const auto& code = mProgram.code;
        for (;;) {
            if (!mBudget.spend()) {
                mStack.resize(base);
                return false;
            }
            const RegexInstruction& in = code[pc];
            bool ok = true;
            switch (in.op) {
                case RegexOp::Unit:
                case RegexOp::AnyUnit:
                case RegexOp::Set:
                    ok = pos < mLength && unitPasses(mProgram, in, mText[pos]);
                    ++pos, ++pc;
                    break;
                case RegexOp::Split:
                    mStack.push_back(Frame{FrameKind::Branch, in.b, pos});
                    pc = in.a;
                    break;
                case RegexOp::Jump: pc = in.a; break;
                case RegexOp::Save:
                    setSlot(in.a, pos);
                    ++pc;
                    break;
                case RegexOp::ResetGroups:
                    for (int32_t slot = in.a; slot <= in.b; ++slot)
                        if (mSlots[slot] != -1) setSlot(slot, -1);
                    ++pc;
                    break;
                case RegexOp::Mark:
                    mStack.push_back(Frame{FrameKind::Register, in.a, mRegisters[in.a]});
                    mRegisters[in.a] = pos;
                    ++pc;
                    break;
                case RegexOp::Progress:
                    ok = pos != mRegisters[in.a];
                    ++pc;
                    break;
                case RegexOp::LineStart:
                    ok = pos == 0;
                    ++pc;
                    break;
                case RegexOp::LineEnd:
                    ok = pos == mLength;
                    ++pc;
                    break;
                case RegexOp::WordBoundary:
                    ok = atWordBoundary(mText, pos) != in.negate;
                    ++pc;
                    break;
                case RegexOp::BackReference:
                    ok = backReference(in.a, pos);
                    ++pc;
                    break;
                case RegexOp::Look:
                    ok = look(in, pc, pos);
                    if (exhausted()) return false;
                    pc = in.a;
                    break;
                case RegexOp::LookEnd:
                    mStack.resize(base);  // the captures made inside stay
                    return true;
                case RegexOp::Match:
                    if (mWholeText && pos != mLength) {
                        ok = false;
                        break;
                    }
                    mStack.resize(base);
                    return true;
            }
            if (ok) continue;
            // Back to the newest branch, undoing captures and marks on the way.
            for (;;) {
                if (mStack.size() == base) return false;
                const Frame frame = mStack.back();
                mStack.pop_back();
                if (frame.kind == FrameKind::Slot) {
                    mSlots[frame.a] = frame.b;
                } else if (frame.kind == FrameKind::Register) {
                    mRegisters[frame.a] = frame.b;
                } else {
                    pc = frame.a;
                    pos = frame.b;
                    break;
                }
            }
        }
    }

    const RegexProgram& mProgram;
    std::u16string_view mText;
    int32_t mLength;
    RegexBudget& mBudget;
    std::vector<int32_t>& mSlots;
    std::vector<int32_t>& mRegisters;
    std::vector<Frame>& mStack;
    bool mWholeText = false;
};

// A program with no branch, loop, lookahead or back reference, ending in its one Match: a try
// from one start runs its instructions in order, each at most once, and a failed test ends the try
// with nothing to go back to.
bool isStraight(const RegexProgram& program) {
    if (program.code.empty() || program.code.back().op != RegexOp::Match) return false;
    for (size_t pc = 0; pc + 1 < program.code.size(); ++pc) {
        switch (program.code[pc].op) {
            case RegexOp::Unit:
            case RegexOp::AnyUnit:
            case RegexOp::Set:
            case RegexOp::Save:
            case RegexOp::LineStart:
            case RegexOp::LineEnd:
            case RegexOp::WordBoundary: break;
            default: return false;
        }
    }
    return true;
}

// One try of a straight program from start, with the steps the backtracker spends on it: one for
// every instruction it runs, the failing one included. slots must have the program's size; a try
// that matched has set every one of them (each Save runs before the Match), a failed one leaves
// them of no meaning.
bool tryStraight(const RegexProgram& program, std::u16string_view text, int32_t start, bool wholeText,
                 std::vector<int32_t>& slots, uint64_t& steps) {
    const int32_t length = int32_t(text.size());
    const RegexInstruction* const code = program.code.data();
    const size_t count = program.code.size();
    int32_t pos = start;
    // The try ends on instruction pc, and has then run pc + 1 of them.
    for (size_t pc = 0; pc < count; ++pc) {
        const RegexInstruction& in = code[pc];
        bool ok = true;
        switch (in.op) {
            case RegexOp::Unit:
            case RegexOp::AnyUnit:
            case RegexOp::Set:
                ok = pos < length && unitPasses(program, in, text[pos]);
                ++pos;
                break;
            case RegexOp::Save: slots[in.a] = pos; break;
            case RegexOp::LineStart: ok = pos == 0; break;
            case RegexOp::LineEnd: ok = pos == length; break;
            case RegexOp::WordBoundary: ok = atWordBoundary(text, pos) != in.negate; break;
            case RegexOp::Match: steps += pc + 1; return !wholeText || pos == length;
            default: break;
        }
        if (!ok) {
            steps += pc + 1;
            return false;
        }
    }
    steps += count;
    return false;
}

// Texts this long are beyond the matcher's 32-bit positions.
bool tooLong(std::u16string_view text) { return text.size() > size_t(INT32_MAX) - 1; }

}  // namespace

std::optional<Regex> Regex::compile(std::u16string_view pattern, bool ignoreCase, std::string* error,
                                    RegexRunner runner) {
    RegexProgram program;
    std::string reason;
    if (!compileRegex(pattern, ignoreCase, program, reason)) {
        if (error) *error = reason;
        return std::nullopt;
    }
    return Regex(std::move(program), runner);
}

Regex::Regex(RegexProgram program, RegexRunner runner)
    : mProgram(std::move(program)), mStraight(runner == RegexRunner::Best && isStraight(mProgram)) {
    if (!testsFirstUnit(mProgram)) return;
    mStartUnits.assign(kUnitCount / 64, 0);
    for (uint32_t unit = 0; unit < kUnitCount; ++unit)
        if (unitPasses(mProgram, mProgram.code[1], char16_t(unit))) mStartUnits[unit / 64] |= uint64_t(1) << (unit % 64);
}

// The first start at or after `from` that the first unit's test lets through (text.size() when
// none); the tries that it passes by spend their steps from the budget, false when it ran out.
bool Regex::skipRefusedStarts(std::u16string_view text, size_t& start, RegexBudget& budget) const {
    size_t next = start;
    while (next < text.size() && !mayStartWith(text[next])) ++next;
    const uint64_t refused = next - start + (next == text.size() ? 1 : 0);  // the end refuses too
    start = next;
    return refused == 0 || budget.spend(refused * kStepsOfRefusedStart);
}

void Regex::earnFor(std::u16string_view text, RegexBudget& budget) const {
    const uint64_t perUnit = RegexBudget::kStepsPerUnitAndInstruction * mProgram.code.size();
    // The extra unit stands for the start position at the text's end, so an empty text earns steps
    // too.
    const uint64_t units = uint64_t(text.size()) + 1;
    // Dividing first finds an overflow before the product is formed. It needs perUnit above zero,
    // so the program must hold at least one instruction.
    budget.earn(units > UINT64_MAX / 2 / perUnit ? UINT64_MAX / 2 : units * perUnit);
}

// Each try's steps are spent at once: the budget runs out on the same try, and keeps the same
// store, as it does when the backtracker spends them one by one.
RegexResult Regex::searchStraight(std::u16string_view text, size_t from, RegexMatch& match,
                                  RegexBudget& budget) const {
    std::vector<int32_t>& slots = threadMatcherMemory().slots;
    slots.assign(2 * (mProgram.groups + 1), -1);
    for (size_t start = from; start <= text.size(); ++start) {
        if (!mStartUnits.empty()) {
            if (!skipRefusedStarts(text, start, budget)) return RegexResult::TooComplex;
            if (start == text.size()) return RegexResult::NotFound;
        }
        uint64_t steps = 0;
        const bool found = tryStraight(mProgram, text, int32_t(start), false, slots, steps);
        if (!budget.spend(steps)) return RegexResult::TooComplex;
        if (found) {
            match.slots = slots;
            return RegexResult::Found;
        }
    }
    return RegexResult::NotFound;
}

RegexResult Regex::searchFrom(std::u16string_view text, size_t from, RegexMatch& match, RegexBudget& budget) const {
    if (tooLong(text)) return RegexResult::TooComplex;
    if (mStraight) return searchStraight(text, from, match, budget);
    std::optional<Backtracker> matcher;  // made at the first start worth a try
    for (size_t start = from; start <= text.size(); ++start) {
        if (!mStartUnits.empty()) {
            if (!skipRefusedStarts(text, start, budget)) return RegexResult::TooComplex;
            if (start == text.size()) return RegexResult::NotFound;
        }
        if (!matcher) matcher.emplace(mProgram, text, budget, threadMatcherMemory());
        if (matcher->matchAt(int32_t(start), false)) {
            match.slots = matcher->slots();
            return RegexResult::Found;
        }
        if (matcher->exhausted()) return RegexResult::TooComplex;
    }
    return RegexResult::NotFound;
}

RegexResult Regex::search(std::u16string_view text, RegexBudget& budget) const {
    earnFor(text, budget);
    RegexMatch match;
    return searchFrom(text, 0, match, budget);
}

RegexResult Regex::matchWhole(std::u16string_view text, RegexBudget& budget) const {
    earnFor(text, budget);
    if (tooLong(text)) return RegexResult::TooComplex;
    if (mStraight) {
        std::vector<int32_t>& slots = threadMatcherMemory().slots;
        slots.assign(2 * (mProgram.groups + 1), -1);
        uint64_t steps = 0;
        const bool found = tryStraight(mProgram, text, 0, true, slots, steps);
        if (!budget.spend(steps)) return RegexResult::TooComplex;
        return found ? RegexResult::Found : RegexResult::NotFound;
    }
    Backtracker matcher(mProgram, text, budget, threadMatcherMemory());
    if (matcher.matchAt(0, true)) return RegexResult::Found;
    return matcher.exhausted() ? RegexResult::TooComplex : RegexResult::NotFound;
}

RegexResult Regex::search(std::u16string_view text, size_t from, RegexMatch& match) const {
    // A budget of its own keeps the cost of one call from counting against another.
    RegexBudget budget;
    earnFor(text, budget);
    return searchFrom(text, from, match, budget);
}

RegexResult Regex::search(std::u16string_view text) const {
    RegexBudget budget;
    return search(text, budget);
}

RegexResult Regex::matchWhole(std::u16string_view text) const {
    RegexBudget budget;
    return matchWhole(text, budget);
}
