// The English of every Chinese interface text, for the English interface. Pieces of a text that is
// put together around names and numbers are translated piece by piece, so each English piece keeps
// the spaces and punctuation its neighbours need.
#include "texts/UiText.h"

namespace {
// Each entry pairs a whole Chinese text with its English, spaces, line breaks and punctuation
// included, so "计数：" and " 计数=" are separate entries. Adjacent literals without a comma join into
// one text; the comma alone parts the Chinese from the English, so a misplaced one changes both.
// Pieces must still read well once joined: around the numbers 3, 1, 0 and 5 the comparison's
// pieces give "Rows changed: 3, rows added: 1, rows removed: 0, cells changed: 5." The full-width
// "（" becomes " (" with a space in front, which the Chinese bracket does without. A second entry
// for the same Chinese would compile unnoticed.
constexpr TextTranslation kEnglishTexts[] = {
    // Opening and saving (app/Document.cpp, files/AppendFile.cpp, files/SplitTable.cpp)
    {u"打开文件失败：", u"Cannot open the file: "},
    {u"文件不存在：", u"The file does not exist: "},
    {u"保存文件失败：", u"Cannot save the file: "},
    {u"不能用部分数据覆盖当前打开的文件：", u"Part of the table cannot be saved over the open file: "},
    {u"文件已经改变，是否要保存?", u"The file has changed. Do you want to save it?"},
    {u"文件保存", u"Save"},
    {u"只有不带BOM的UTF-8或ANSI文本文件才能以其他编码重新打开",
     u"Only a UTF-8 text file without a BOM or an ANSI text file can be reopened with another encoding."},
    {u"文件“", u"The file \u201c"},
    {u"”已被其他程序修改。\n\n是：覆盖该文件\n否：另存为其他文件\n取消：不保存",
     u"\u201d was changed by another program.\n\nYes: overwrite the file\nNo: save as another file\nCancel: do not "
     u"save"},
    {u"无法识别的文件保存类型(仅能保存CSV或TXT)：", u"Unknown file type to save (only CSV or TXT): "},
    {u"按编码重新打开", u"Reopen with Encoding"},

    // File dialogs (win32/WinPrompts.cpp)
    {u"Tabvane支持文件(.csv;.txt;.tvd;.xls;.xlsx)", u"Tabvane files (.csv;.txt;.tvd;.xls;.xlsx)"},
    {u"Tabvane支持文件(.csv;.txt;)", u"Tabvane files (.csv;.txt;)"},
    {u"所有文件", u"All files"},
    {u"请选择一个文件", u"Choose a file"},
    {u"请选择文件", u"Choose files"},
    {u"保存到", u"Save to"},
    {u"tvd文件", u"tvd files"},
    {u"csv文件", u"csv files"},
    {u"txt文件", u"txt files"},
    {u"xls文件", u"xls files"},
    {u"xlsx文件", u"xlsx files"},

    // The separators in the title and the save choices (files/delimited/TextFormatNames.cpp)
    {u"逗号", u"comma"},
    {u"制表符", u"tab"},
    {u"分号", u"semicolon"},
    {u"竖线", u"bar"},
    {u"冒号", u"colon"},
    {u"空格", u"space"},

    // Recovery of unsaved edits (app/Recovery.cpp)
    {u"恢复未保存的编辑", u"Recover Unsaved Edits"},
    {u"（未保存的新表格）", u"(new table, never saved)"},
    {u"程序上次意外结束时，以下表格有未保存的编辑：\n",
     u"When the program last ended unexpectedly, these tables had unsaved edits:\n"},
    {u"\n\n是：恢复这些编辑\n否：放弃这些编辑\n取消：下次启动时再问",
     u"\n\nYes: recover these edits\nNo: discard these edits\nCancel: ask again next time"},
    {u"以下文件在程序上次意外结束后已被修改，未保存的编辑不能恢复到新的内容上：\n",
     u"This file was changed after the program last ended unexpectedly; the unsaved edits cannot be recovered onto "
     u"its new contents:\n"},
    {u"无法打开要恢复编辑的文件：\n", u"Cannot open the file to recover the edits of:\n"},
    {u"未能恢复全部编辑，表格保留了能够恢复的部分：\n",
     u"Not every edit could be recovered; the table keeps the ones that could:\n"},
    {u"\n\n恢复记录已保留在：\n", u"\n\nThe recovery record is kept in:\n"},

    // Dialog answers (app/*Dialog*, app/TableSizeInput.cpp, win32/MainWindow.cpp)
    {u"没有下一页了", u"There is no next page."},
    {u"下一页", u"Next Page"},
    {u"文件路径不能为空！", u"Enter the file's path."},
    {u"打开文件", u"Open"},
    {u"分割行数不能为空！", u"Enter the number of rows per file."},
    {u"分割份数不能为空！", u"Enter the number of files."},
    {u"分割行数必须大于0！", u"The number of rows per file must be more than 0."},
    {u"分割份数必须大于0！", u"The number of files must be more than 0."},
    {u"请选择保存文件路径！", u"Choose the path to save to."},
    {u"系统行占一行，所以表格行数必须大于等于2行！",
     u"The system row takes one row, so the table needs at least 2 rows."},
    {u"系统列占一列，所以表格列数必须大于等于2列！",
     u"The system column takes one column, so the table needs at least 2 columns."},
    {u"表格列数必须小于32768列！", u"The table must have fewer than 32768 columns."},
    {u"表格行数必须小于2147483648行！", u"The table must have fewer than 2147483648 rows."},
    {u"请输入数字", u"Enter a number."},
    {u"（无）", u"(none)"},
    {u"（", u" ("},
    {u"）", u")"},

    // Scripts and progress (app/UnresponsiveRun.h, app/ProgressSteps.h)
    {u"脚本已被要求停止，但仍在运行（C脚本只能在调用表格函数时停止）。\n\n"
     u"是：继续等待\n否：保存恢复副本并结束程序",
     u"The script was asked to stop but is still running (a C script can stop only when it calls a table "
     u"function).\n\nYes: keep waiting\nNo: save a recovery copy and end the program"},
    {u"脚本没有响应", u"Script Not Responding"},
    {u"停止", u"Stop"},

    // Help (app/HelpPage.cpp)
    {u"打开帮助页面失败：", u"Cannot open the help page: "},
    {u"\n请在浏览器中打开这个文件。", u"\nOpen this file in a web browser."},

    // Filter, delete duplicates and compare (app/FilterPopup.cpp, operations/, app/TableComparer.cpp)
    {u"等于", u"Equals"},
    {u"不等于", u"Does not equal"},
    {u"大于", u"Greater than"},
    {u"大于等于", u"Greater or equal"},
    {u"小于", u"Less than"},
    {u"小于等于", u"Less or equal"},
    {u"包含", u"Contains"},
    {u"不包含", u"Does not contain"},
    {u"以开头", u"Begins with"},
    {u"开头不是", u"Does not begin with"},
    {u"以结尾", u"Ends with"},
    {u"结尾不是", u"Does not end with"},
    {u"全选", u"(Select All)"},
    {u"(空白)", u"(Blanks)"},
    {u"已删除：", u"Deleted: "},
    {u"个重复项，保留：", u" duplicates, kept: "},
    {u"个唯一值。", u" unique values."},
    {u"删除重复", u"Delete Duplicates"},
    {u"比较", u"Compare"},
    {u"两个表格相同。", u"The two tables are the same."},
    {u"改动的行：", u"Rows changed: "},
    {u"，增加的行：", u", rows added: "},
    {u"，删除的行：", u", rows removed: "},
    {u"，改动的单元格：", u", cells changed: "},
    {u"。", u"."},
    {u"\n键重复、未能配对的行：", u"\nRows whose key repeats, left unpaired: "},

    // Find and replace (operations/FindStatus.cpp)
    {u"查找结果：1 处地方被查找到.", u"Find: 1 match found."},
    {u"查找结果：全文查找不到文本 ", u"Find: cannot find the text "},
    {u"计数：", u"Count: "},
    {u" 处匹配.", u" matches."},
    {u"替换结果：替换了", u"Replace: replaced "},
    {u"处文本.", u" occurrences."},
    {u"替换结果：全文查找不到文本 ", u"Replace: cannot find the text "},
    {u"全部替换结果：全文替换文本", u"Replace All: replaced "},
    {u"处.", u" occurrences."},
    {u"全部替换已停止，未作任何更改.", u"Replace All was stopped; nothing was changed."},
    {u"正则表达式有误，未作任何更改：", u"The regular expression is wrong; nothing was changed: "},
    {u"正则表达式过于复杂，查找已停止，未作任何更改：",
     u"The regular expression is too complex; the search was stopped and nothing was changed: "},

    // The selection's statistics in the title (view/SelectionStatistics.cpp)
    {u"求和=", u"Sum="},
    {u" 平均=", u" Average="},
    {u" 计数=", u" Count="},

    // The column profile (view/ProfileChart.cpp)
    {u"列：", u"Column: "},
    {u"数字：", u"Numbers: "},
    {u"  文本：", u"  Texts: "},
    {u"  空单元格：", u"  Empty cells: "},
    {u"不同值：", u"Distinct values: "},
    {u"最小值：", u"Minimum: "},
    {u"  最大值：", u"  Maximum: "},
    {u"平均值：", u"Mean: "},
    {u"  中位数：", u"  Median: "},
    {u"标准差：", u"Standard deviation: "},
    {u"最常见的值：", u"Most frequent values:"},
};
}  // namespace

// The table has internal linkage, so other source files reach it through this function. The span
// takes its length from the array, whose size the compiler counts from the entries: adding or
// removing one needs no other change here. It copies nothing and points into static storage, so it
// stays valid for the whole run, and since the table is a compile-time constant it can be read
// even while other globals are being initialised. The entries come in the table's own order,
// grouped by where the texts are used and not sorted by the Chinese, so a binary search over the
// span as it stands would miss texts.
std::span<const TextTranslation> englishTexts() { return kEnglishTexts; }
