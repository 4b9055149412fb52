#pragma once
// A word -> colour table for one script language. It holds the language's keywords and known
// functions as well as the style keys ("C_Default", "C_Var", ...) that every other token is
// coloured by. Colours are Windows colour values 0x00BBGGRR.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

constexpr uint32_t rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

// Style keys.
inline constexpr std::u16string_view kStyleDefault = u"C_Default";      // other characters
inline constexpr std::u16string_view kStyleSymbol = u"C_Symbol";        // operators not in the table
inline constexpr std::u16string_view kStyleString = u"C_String";        // string literals
inline constexpr std::u16string_view kStyleNumber = u"C_Number";        // numbers
inline constexpr std::u16string_view kStyleComment = u"C_Comment";      // comments, Python """strings"""
inline constexpr std::u16string_view kStyleFunction = u"C_Function";    // called and declared functions
inline constexpr std::u16string_view kStyleStruct = u"C_Struct";        // C type names, Python class names
inline constexpr std::u16string_view kStyleDefine = u"C_Define";        // C macros and enumeration constants
inline constexpr std::u16string_view kStyleVar = u"C_Var";              // other names
inline constexpr std::u16string_view kStyleGridDataVar = u"C_GridDataVar";  // expression cell names (B12)
inline constexpr std::u16string_view kStyleGridStrVar = u"C_GridStrVar";    // expression cell texts (B12_)

class KeywordTable {
public:
    void set(std::u16string_view word, uint32_t colour);
    bool contains(std::u16string_view word) const { return mColours.find(word) != mColours.end(); }
    // The colour of a word or style key. A key the table does not have is added as black, so the
    // table grows only by the style keys that are used.
    uint32_t colourOf(std::u16string_view key);
    size_t size() const { return mColours.size(); }

private:
    // Looked up by a view into the text, without making a string of it.
    struct WordHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view word) const { return std::hash<std::u16string_view>{}(word); }
    };
    std::unordered_map<std::u16string, uint32_t, WordHash, std::equal_to<>> mColours;
};
