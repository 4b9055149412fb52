// Parses an ECMAScript pattern into a tree and compiles the tree into instructions for the matcher.
#include "operations/regex/RegexProgram.h"

#include "platform/AsciiCase.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Limits that keep a hostile pattern from exhausting memory or the call stack.
constexpr int kMaxNesting = 200;
// Counted repeats are written out copy by copy, so nested counts multiply: (?:a{1000}){1000} would
// need a million instructions from a short pattern. emit enforces this limit.
constexpr size_t kMaxInstructions = 200'000;
constexpr int32_t kMaxCount = 100'000;
// Negative, so it cannot collide with a count read from the pattern; code that compares max with
// min has to test for it first.
constexpr int32_t kUnbounded = -1;

// Thrown by both the parser and the emitter at any depth of recursion, and turned into an error
// text by compileRegex.
struct PatternError {
    std::string reason;
};

// One struct serves every node type, and type decides which fields mean something. A node owns its
// children by value: Group, Look and Repeat have exactly one, Concat may have none, and
// Alternation has at least two.
struct Node {
    enum class Type {
        Empty, Unit, AnyUnit, Set, Group, Concat, Alternation, Repeat,
        LineStart, LineEnd, WordBoundary, BackReference, Look,
    };
    Type type = Type::Empty;
    int32_t value = 0;  // the unit, set index, group number (0: not capturing) or referenced group
    bool negate = false;
    int32_t min = 0, max = 0;  // Repeat; max kUnbounded
    bool greedy = true;
    // The default range is empty because lastGroup lies below firstGroup, which is also how a
    // repeat without captures inside looks.
    int32_t firstGroup = 0, lastGroup = -1;  // capturing groups inside, for a Repeat
    std::vector<Node> children;
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Recursive descent over the pattern with mPos as the one cursor. Besides returning the tree, it
// counts groups and appends unit sets in the program, so the nodes' set indices are valid only
// together with that program.
class Parser {
public:
    Parser(std::u16string_view pattern, RegexProgram& program) : mText(pattern), mProgram(program) {}

    Node parse() {
        // At the top level this stops only at the end or at a closing parenthesis that no group
        // opened.
        Node root = parseDisjunction(0);
        if (mPos < mText.size()) throw PatternError{"unmatched ')'"};
        // References can be checked only now, when the number of groups is final: in \1(a) the
        // reference comes before its group.
        for (int32_t group : mBackReferences)
            if (group > int32_t(mProgram.groups)) throw PatternError{"reference to a group that does not exist"};
        return root;
    }

private:
    bool atEnd() const { return mPos >= mText.size(); }
    // Returns 0 past the end, which a zero unit in the pattern also yields; where the difference
    // matters, callers ask atEnd or has as well.
    char16_t peek(size_t ahead = 0) const { return mPos + ahead < mText.size() ? mText[mPos + ahead] : 0; }
    bool has(size_t ahead) const { return mPos + ahead < mText.size(); }

    Node parseDisjunction(int depth) {
        // Only parseGroup increases depth, so this bounds the parser's recursion and also that of
        // isNullable and the emitter, which walk the same tree.
        if (depth > kMaxNesting) throw PatternError{"groups nested too deeply"};
        Node first = parseAlternative(depth);
        if (atEnd() || peek() != u'|') return first;
        Node alternation;
        alternation.type = Node::Type::Alternation;
        alternation.children.push_back(std::move(first));
        while (!atEnd() && peek() == u'|') {
            ++mPos;
            // An empty alternative is valid: a| gets a second child that is a Concat without
            // children and matches the empty text.
            alternation.children.push_back(parseAlternative(depth));
        }
        return alternation;
    }

    Node parseAlternative(int depth) {
        Node concat;
        concat.type = Node::Type::Concat;
        while (!atEnd() && peek() != u'|' && peek() != u')') concat.children.push_back(parseTerm(depth));
        if (concat.children.size() == 1) return std::move(concat.children[0]);
        return concat;
    }

    Node parseTerm(int depth) {
        const char16_t c = peek();
        Node assertion;
        if (c == u'^') assertion.type = Node::Type::LineStart;
        else if (c == u'$') assertion.type = Node::Type::LineEnd;
        else if (c == u'\\' && (peek(1) == u'b' || peek(1) == u'B')) {
            assertion.type = Node::Type::WordBoundary;
            assertion.negate = peek(1) == u'B';
            ++mPos;
        }
        if (assertion.type != Node::Type::Empty) {
            ++mPos;
            // Line and word assertions cannot be repeated, whereas a lookahead is read by
            // parseAtom and may take a quantifier.
            if (startsQuantifier()) throw PatternError{"nothing to repeat"};
            return assertion;
        }
        // A brace counts here only if it reads as a full quantifier, so {2} at the start is an
        // error while {a is taken literally.
        if (startsQuantifier()) throw PatternError{"nothing to repeat"};
        // Taken before the atom is parsed, so that the groups the atom opens are exactly those
        // numbered above this count.
        const int32_t groupsBefore = int32_t(mProgram.groups);
        Node atom = parseAtom(depth);
        return parseQuantifier(std::move(atom), groupsBefore);
    }

    // Whether a quantifier starts here; reads {n}, {n,} or {n,m} into the out values.
    bool readBraces(size_t& length, int32_t& min, int32_t& max) const {
        size_t i = mPos + 1;
        auto readNumber = [&](int32_t& value) {
            const size_t start = i;
            int64_t n = 0;
            while (i < mText.size() && isDigit(mText[i])) {
                // Saturates one above the limit: a long run of digits cannot overflow, and
                // parseQuantifier still sees that the count is too large.
                n = std::min<int64_t>(n * 10 + (mText[i] - u'0'), int64_t(kMaxCount) + 1);
                ++i;
            }
            value = int32_t(n);
            return i > start;
        };
        // Without a first number, as in {,5}, this is no quantifier and the brace stays an
        // ordinary unit.
        if (!readNumber(min)) return false;
        max = min;
        if (i < mText.size() && mText[i] == u',') {
            ++i;
            if (!readNumber(max)) max = kUnbounded;
        }
        if (i >= mText.size() || mText[i] != u'}') return false;
        // Includes both braces, so {2,5} has length 5 and the caller can step over it in one go.
        length = i + 1 - mPos;
        return true;
    }

    bool startsQuantifier() const {
        if (atEnd()) return false;
        const char16_t c = peek();
        if (c == u'*' || c == u'+' || c == u'?') return true;
        size_t length;
        int32_t min, max;
        return c == u'{' && readBraces(length, min, max);
    }

    // Wraps the atom in a Repeat, or returns it unchanged when no quantifier follows. It reads one
    // quantifier only; in a** the second star reaches parseTerm, which rejects it.
    Node parseQuantifier(Node atom, int32_t groupsBefore) {
        if (atEnd()) return atom;
        int32_t min = 0, max = 0;
        const char16_t c = peek();
        size_t length = 1;
        if (c == u'*') max = kUnbounded;
        else if (c == u'+') min = 1, max = kUnbounded;
        else if (c == u'?') max = 1;
        else if (c != u'{' || !readBraces(length, min, max)) return atom;
        if (min > kMaxCount || max > kMaxCount) throw PatternError{"repeat count too large"};
        if (max != kUnbounded && max < min) throw PatternError{"numbers out of order in {} quantifier"};
        mPos += length;
        Node repeat;
        repeat.type = Node::Type::Repeat;
        repeat.min = min;
        repeat.max = max;
        if (!atEnd() && peek() == u'?') {
            repeat.greedy = false;
            ++mPos;
        }
        // In (a)(b(c))* one group exists before the repeated atom and three after it, so the range
        // is 2 to 3.
        repeat.firstGroup = groupsBefore + 1;
        repeat.lastGroup = int32_t(mProgram.groups);
        repeat.children.push_back(std::move(atom));
        return repeat;
    }

    Node parseAtom(int depth) {
        const char16_t c = peek();
        Node atom;
        switch (c) {
            case u'.':
                ++mPos;
                atom.type = Node::Type::AnyUnit;
                return atom;
            case u'(': return parseGroup(depth);
            case u'[': return parseClass();
            case u'\\': return parseAtomEscape();
            default:
                // Closing parentheses, bars and quantifiers were handled by the callers. What
                // arrives here stands for itself, including ] and } and a brace that opens no
                // quantifier.
                ++mPos;
                return unitNode(c);
        }
    }

    Node parseGroup(int depth) {
        ++mPos;  // (
        Node group;
        group.type = Node::Type::Group;
        if (peek() == u'?') {
            const char16_t kind = peek(1);
            if (kind == u'=' || kind == u'!') {
                group.type = Node::Type::Look;
                group.negate = kind == u'!';
            } else if (kind != u':') {
                throw PatternError{"invalid group"};
            }
            mPos += 2;
        } else {
            // The number is taken before the body is parsed, so groups count by their opening
            // parenthesis: in ((a)b) the outer one is 1 and the inner one 2.
            group.value = int32_t(++mProgram.groups);
        }
        group.children.push_back(parseDisjunction(depth + 1));
        if (atEnd() || peek() != u')') throw PatternError{"missing ')'"};
        ++mPos;
        return group;
    }

    Node unitNode(char16_t unit) const {
        Node node;
        node.type = Node::Type::Unit;
        node.value = unit;
        return node;
    }

    // Copies the set into the program and refers to it by index. The negation stays on the node,
    // so the stored set itself is never complemented here.
    Node setNode(const UnitSet& set, bool negate) {
        Node node;
        node.type = Node::Type::Set;
        node.negate = negate;
        node.value = int32_t(mProgram.sets.size());
        mProgram.sets.push_back(set);
        return node;
    }

    // \d \D \w \W \s \S: the set and whether it is the complement.
    static const UnitSet* classEscape(char16_t c, bool& negate) {
        negate = c == u'D' || c == u'W' || c == u'S';
        switch (c) {
            case u'd': case u'D': return &digitUnits();
            case u'w': case u'W': return &wordUnits();
            case u's': case u'S': return &spaceUnits();
            default: return nullptr;
        }
    }

    // A character escape after the backslash (already consumed), outside or inside a class.
    char16_t characterEscape() {
        const char16_t c = peek();
        ++mPos;
        switch (c) {
            case u't': return 0x09;
            case u'n': return 0x0A;
            case u'v': return 0x0B;
            case u'f': return 0x0C;
            case u'r': return 0x0D;
            case u'0':
                // \01 is an octal escape only in the legacy grammar, which this engine does not
                // follow (\1 is always a back reference): a digit after \0 is an error.
                if (isDigit(peek())) throw PatternError{"\\0 followed by a digit"};
                return 0;
            case u'c': {
                const char16_t letter = peek();
                if ((letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z')) {
                    ++mPos;
                    // Gives the same control unit for both cases: J is 74 and j is 106, and both
                    // leave 10, the line feed.
                    return char16_t(letter % 32);
                }
                --mPos;  // a lone \c is the backslash itself, and c follows
                return u'\\';
            }
            case u'x':
            case u'u': {
                const size_t digits = c == u'x' ? 2 : 4;
                int value = 0;
                for (size_t i = 0; i < digits; ++i) {
                    const int h = hexValue(peek(i));
                    // Only the letter is consumed in this case, and digits already looked at are
                    // read again as ordinary units: \x4g matches x4g.
                    if (h < 0 || !has(i)) return c;  // not an escape: the letter itself
                    // For \x41 the value goes from 4 to 4 * 16 + 1 = 65, the letter A.
                    value = value * 16 + h;
                }
                mPos += digits;
                return char16_t(value);
            }
            default: return c;  // identity escape
        }
    }

    // Tries back references first, then class escapes, then single characters. \b and \B do not
    // arrive here, since parseTerm takes them as assertions.
    Node parseAtomEscape() {
        ++mPos;  // backslash
        if (atEnd()) throw PatternError{"\\ at end of pattern"};
        const char16_t c = peek();
        if (c >= u'1' && c <= u'9') {
            int32_t group = 0;
            while (!atEnd() && isDigit(peek())) {
                // All digits belong to the number, so \12 means group 12 and not group 1 followed
                // by a 2. The clamp keeps long numbers from overflowing.
                group = std::min(group * 10 + (peek() - u'0'), kMaxCount);
                ++mPos;
            }
            mBackReferences.push_back(group);
            Node node;
            node.type = Node::Type::BackReference;
            node.value = group;
            return node;
        }
        bool negate;
        if (const UnitSet* set = classEscape(c, negate)) {
            ++mPos;
            return setNode(*set, negate);
        }
        return unitNode(characterEscape());
    }

    // One class atom: a unit, or a class escape added straight to the set (then false).
    bool parseClassAtom(UnitSet& set, char16_t& unit) {
        const char16_t c = peek();
        ++mPos;
        if (c != u'\\') {
            unit = c;
            return true;
        }
        if (atEnd()) throw PatternError{"\\ at end of pattern"};
        const char16_t e = peek();
        bool negate;
        if (const UnitSet* escape = classEscape(e, negate)) {
            ++mPos;
            // The negate flag of a Set node covers the whole class, so one negated member, as in
            // [a\D], has to be added as an explicit complement.
            set.addSet(negate ? escape->complement() : *escape);
            return false;
        }
        if (e == u'b') {
            // Inside a class \b is the backspace character, not a word boundary.
            ++mPos;
            unit = 0x08;
            return true;
        }
        if (e == u'-') {
            ++mPos;
            unit = u'-';
            return true;
        }
        if (e >= u'1' && e <= u'9') throw PatternError{"invalid escape in a class"};
        unit = characterEscape();
        return true;
    }

    // Whether a dash follows with a class atom after it (a dash before the closing ] is itself).
    bool dashBeforeAtom() const { return peek() == u'-' && has(1) && peek(1) != u']'; }

    Node parseClass() {
        ++mPos;  // [
        bool negate = false;
        if (peek() == u'^' && has(0)) {
            negate = true;
            ++mPos;
        }
        UnitSet set;
        for (;;) {
            if (atEnd()) throw PatternError{"missing ']'"};
            // Tested before any atom is read, so [] is an empty set that matches no unit, and [^]
            // is its complement and matches every unit.
            if (peek() == u']') {
                ++mPos;
                break;
            }
            char16_t first;
            if (!parseClassAtom(set, first)) {
                // A dash after a class escape cannot make a range (the web-compatible grammar): it
                // is itself, and the atom after it stays single, as [\d-a-c] is \d - a - c.
                if (dashBeforeAtom()) {
                    ++mPos;
                    set.add(u'-', u'-');
                    char16_t after;
                    // When the atom after the dash is a class escape too, parseClassAtom has
                    // already added its set and nothing is left to do.
                    if (parseClassAtom(set, after)) set.add(after, after);
                }
                continue;
            }
            // A range needs a unit on both sides of the dash; with a class escape after it, the dash
            // is itself and the escape's set joins the class.
            if (dashBeforeAtom()) {
                ++mPos;
                char16_t last;
                // For [a-\d] the digits are in the set by now, and a and the dash are added as
                // single units.
                if (!parseClassAtom(set, last)) {
                    set.add(first, first);
                    set.add(u'-', u'-');
                    continue;
                }
                if (last < first) throw PatternError{"range out of order in character class"};
                set.add(first, last);
            } else {
                // A dash at either edge of the class also ends up here, as in [-a] or [a-].
                set.add(first, first);
            }
        }
        return setNode(set, negate);
    }

    std::u16string_view mText;
    size_t mPos = 0;
    RegexProgram& mProgram;
    std::vector<int32_t> mBackReferences;
};

// Whether the node might match without consuming anything. Uncertain cases answer true: a needless
// true costs a register and two instructions per checked iteration, whereas a wrong false would
// let an unbounded repeat loop without advancing.
bool isNullable(const Node& node) {
    switch (node.type) {
        case Node::Type::Unit:
        case Node::Type::AnyUnit:
        case Node::Type::Set: return false;
        case Node::Type::Group: return isNullable(node.children[0]);
        case Node::Type::Concat:
            for (const Node& child : node.children)
                if (!isNullable(child)) return false;
            return true;
        case Node::Type::Alternation:
            for (const Node& child : node.children)
                if (isNullable(child)) return true;
            return false;
        // A minimum of zero is enough, because the repeat can then be skipped whatever its body
        // needs.
        case Node::Type::Repeat: return node.min == 0 || isNullable(node.children[0]);
        default: return true;  // assertions, lookahead, back references, the empty pattern
    }
}

// Writes the tree as a flat list in which execution falls through to the next instruction. Jump
// targets are absolute indices; those that lie ahead are filled in once the code between has been
// emitted.
class Emitter {
public:
    explicit Emitter(RegexProgram& program) : mProgram(program) {}

    int32_t emit(RegexOp op, int32_t a = 0, int32_t b = 0, bool negate = false) {
        if (mProgram.code.size() >= kMaxInstructions) throw PatternError{"expression too large"};
        mProgram.code.push_back(RegexInstruction{op, negate, a, b});
        // Callers keep this index rather than a reference, since a later push_back may move the
        // instructions.
        return int32_t(mProgram.code.size() - 1);
    }
    int32_t here() const { return int32_t(mProgram.code.size()); }

    void node(const Node& n) {
        switch (n.type) {
            case Node::Type::Empty: break;
            case Node::Type::Unit:
                emit(RegexOp::Unit, mProgram.ignoreCase ? asciiLower(char16_t(n.value)) : n.value);
                break;
            case Node::Type::AnyUnit: emit(RegexOp::AnyUnit); break;
            case Node::Type::Set: emit(RegexOp::Set, n.value, 0, n.negate); break;
            case Node::Type::Group:
                // Group g records its start in slot 2g and its end in slot 2g + 1; slots 0 and 1
                // belong to the whole match.
                if (n.value) emit(RegexOp::Save, 2 * n.value);
                node(n.children[0]);
                if (n.value) emit(RegexOp::Save, 2 * n.value + 1);
                break;
            case Node::Type::Concat:
                for (const Node& child : n.children) node(child);
                break;
            case Node::Type::Alternation: alternation(n); break;
            case Node::Type::Repeat: repeat(n); break;
            case Node::Type::LineStart: emit(RegexOp::LineStart); break;
            case Node::Type::LineEnd: emit(RegexOp::LineEnd); break;
            case Node::Type::WordBoundary: emit(RegexOp::WordBoundary, 0, 0, n.negate); break;
            case Node::Type::BackReference: emit(RegexOp::BackReference, n.value); break;
            case Node::Type::Look: {
                const int32_t look = emit(RegexOp::Look, 0, 0, n.negate);
                node(n.children[0]);
                emit(RegexOp::LookEnd);
                // Points past LookEnd, to where matching goes on outside the lookahead; the index
                // is known only after the body is written.
                mProgram.code[look].a = here();
                break;
            }
        }
    }

private:
    // For a|b|c, counted from its first instruction: 0 Split(1,3), 1 a, 2 Jump 7, 3 Split(4,6), 4
    // b, 5 Jump 7, 6 c. The first target of a split is the preferred one, which tries the
    // alternatives from left to right.
    void alternation(const Node& n) {
        std::vector<int32_t> jumps;
        for (size_t i = 0; i + 1 < n.children.size(); ++i) {
            const int32_t split = emit(RegexOp::Split);
            mProgram.code[split].a = here();
            node(n.children[i]);
            jumps.push_back(emit(RegexOp::Jump));
            mProgram.code[split].b = here();
        }
        node(n.children.back());
        for (int32_t jump : jumps) mProgram.code[jump].a = here();
    }

    // One iteration: captures inside start undefined; after the required iterations an iteration
    // that matched nothing fails (so an empty body cannot loop for ever).
    void iteration(const Node& n, bool checkProgress, int32_t reg) {
        if (checkProgress) emit(RegexOp::Mark, reg);
        // Clears both slots of every group in the range; groups 2 to 3 are slots 4 to 7. Matching
        // ((a)|b)* against ab thus leaves group 2 undefined, as the last iteration took b.
        if (n.firstGroup <= n.lastGroup) emit(RegexOp::ResetGroups, 2 * n.firstGroup, 2 * n.lastGroup + 1);
        node(n.children[0]);
        if (checkProgress) emit(RegexOp::Progress, reg);
    }

    // Greedy and lazy repeats differ only in which target comes first: the body for greedy, the
    // exit for lazy.
    void setSplit(int32_t split, int32_t body, int32_t exit, bool greedy) {
        mProgram.code[split].a = greedy ? body : exit;
        mProgram.code[split].b = greedy ? exit : body;
    }

    void repeat(const Node& n) {
        const bool nullable = isNullable(n.children[0]);
        // Each nullable repeat gets a register of its own, so nested ones do not overwrite each
        // other's marks. For other bodies the 0 is never used.
        const int32_t reg = nullable ? int32_t(mProgram.registers++) : 0;
        // The required copies carry no progress check, because they may match nothing: (?:a*){3}
        // has to succeed on an empty text.
        for (int32_t i = 0; i < n.min; ++i) iteration(n, false, reg);
        if (n.max == kUnbounded) {
            const int32_t split = emit(RegexOp::Split);
            iteration(n, nullable, reg);
            // Returns to the split, which chooses again between another round and leaving. a*
            // becomes 0 Split(1,3), 1 a, 2 Jump 0.
            emit(RegexOp::Jump, split);
            setSplit(split, split + 1, here(), n.greedy);
            return;
        }
        std::vector<int32_t> splits;
        for (int32_t i = n.min; i < n.max; ++i) {
            splits.push_back(emit(RegexOp::Split));
            iteration(n, nullable, reg);
        }
        // Every split leaves to the common end, so stopping early skips all later copies. a{2,4}
        // becomes a, a, Split(3,6), a, Split(5,6), a, with index 6 as the end.
        for (int32_t split : splits) setSplit(split, split + 1, here(), n.greedy);
    }

    RegexProgram& mProgram;
};

}  // namespace

// Parses the entire pattern before emitting anything. On success error is left untouched; on a
// pattern error it holds the reason and the program is empty again, so no half-built code remains.
bool compileRegex(std::u16string_view pattern, bool ignoreCase, RegexProgram& program, std::string& error) {
    program = RegexProgram{};
    // Has to be set before the emitter runs, which reads it to lower the literal units.
    program.ignoreCase = ignoreCase;
    try {
        Node root = Parser(pattern, program).parse();
        Emitter emitter(program);
        // The whole match is recorded like a group 0 around the pattern, with Match as the final
        // instruction.
        emitter.emit(RegexOp::Save, 0);
        emitter.node(root);
        emitter.emit(RegexOp::Save, 1);
        emitter.emit(RegexOp::Match);
        return true;
    } catch (const PatternError& e) {
        error = e.reason;
        program = RegexProgram{};
        return false;
    }
}
