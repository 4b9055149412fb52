#pragma once
// Colours, fonts and metrics of the grid. Sizes are unscaled pixels (of a 96-DPI screen at zoom 1);
// colours are 0x00BBGGRR.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The slots of GridSettings::colors, named for what they paint. A header strip has three looks
// (GridPaintRules' header states): normal, its line wholly selected, its line touched by the
// selection; the corner has two: normal, and the whole table selected.
enum class GridColour : uint8_t {
    Spare,  // painted by nothing
    HeaderLine, HeaderLineWholeSelected, HeaderLineTouched,
    CornerTopLeftBevel, CornerBottomRightBevel, CornerFill, CornerTriangle,
    CornerAllTopLeftBevel, CornerAllBottomRightBevel, CornerAllFill, CornerAllTriangle,
    ColumnHeaderTop, ColumnHeaderBottom,
    ColumnHeaderWholeSelectedTop, ColumnHeaderWholeSelectedBottom,
    ColumnHeaderTouchedTop, ColumnHeaderTouchedBottom,
    RowHeader, RowHeaderWholeSelected, RowHeaderTouched,
    GridLine, Background, EvenRow, OddRow, FreezeLine, HeaderText, CellText,
    Count
};

struct GridSettings {
    // The colour of slot n is colors[n].
    std::array<uint32_t, static_cast<size_t>(GridColour::Count)> colors = {
        0xCEB69E, 0xCEB69E, 0xFFFFFF, 0x3695F2, 0xF2E4D5, 0xF7CFB0, 0xE9C4A9, 0xE9E3E0, 0xF2E4D5, 0xF7CFB0,
        0xAD9985, 0xE9E3E0, 0xFDFCF9, 0xEADDD5, 0xE4C19D, 0xE4C19D, 0x9FD9F9, 0x63C3F2, 0xF7ECE4, 0xE4C19D,
        0x8DD5FF, 0xCEB69E, 0xFFFFFF, 0xEFEFEF, 0xFFFFFF, 0x808080, 0x3E4127, 0x3E4127,
    };
    int32_t headerFontHeight = 12;
    std::u16string headerFontFace = u"宋体";
    int32_t cellFontHeight = 12;  // cells use the header font's face
    uint32_t selectionFill = 0x777766;
    int32_t selectionAlpha = 65;
    int32_t headerHeight = 20;
    int32_t minRowHeaderWidth = 34;
    int32_t defaultRowHeight = 18;
    int32_t defaultColumnWidth = 74;
    int32_t scrollMargin = 150;
    int32_t wheelStep = 200;
    int32_t resizeTolerance = 3;
    int64_t cursorId = 32512;  // the standard cursor the grid wants shown (the arrow)
    // Mouse state of the grid's interaction.
    int32_t mouseMode = 0;
    int32_t hitValue = 0;
    int32_t hitIndex = 0;
    int32_t dragStart = 0;
    int32_t dragLast = 0;
};
