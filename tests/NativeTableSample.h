#pragma once
// A small table with every kind of content a native file keeps: shared and CJK texts, numbers, a
// script cell, a column width, hidden rows and columns, attributes and a filter state. The native
// file tests and the seeds of the native reader fuzzer start from it.
#include "model/Table.h"

#include <string>

inline void fillEveryKindOfContent(Table& m) {
    m.resize(5, 4);
    m.setText(1, 1, u"shared");
    m.setText(2, 2, u"shared");
    m.setText(1, 2, u"汉字");
    m.setInteger(1, 3, -42);
    m.setNumber(2, 1, 3.25);
    m.setInteger(0, 2, 120);  // column width
    m.setFlag(0, 3, 1);       // hidden column
    m.setFlag(4, 0, 1);       // hidden row
    SavedTexts saved;
    const std::u16string source = u"print(1)";
    saved[firstKeyOf(source)] =
        std::string(reinterpret_cast<const char*>(source.data()), source.size() * 2) + std::string(2, '\0');
    CellRecord script;
    script.setKind(CellKind::PythonScript);
    script.setBits(firstKeyOf(source));
    m.setCellRecord(3, 1, script, saved);
    m.setAttribute(AttrAltRowColours, 1);
    m.setAttribute(AttrLocked, 1);
    m.setAttribute(20, 0x1234);  // slots without meaning are kept too
    m.filterState() = FilterState{1, 1, 4, 3, {}};
    m.filterState().columns[cellKey(1, 2)] = {2, 3};
}
