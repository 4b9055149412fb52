/*
 * Resource ids of Tabvane.exe: menus, accelerators, dialogs and their
 * controls, icons, strings. Shared by resources/Tabvane.rc and the C++ code;
 * plain #defines only, so that both the resource compiler and C++ read it.
 */
#ifndef TABVANE_RESOURCE_H
#define TABVANE_RESOURCE_H

/* ------------------------------------------------------------------------
 * Version (VERSIONINFO and the about box)
 * ---------------------------------------------------------------------- */
#define TABVANE_VERSION_MAJOR 0
#define TABVANE_VERSION_MINOR 1
#define TABVANE_VERSION_PATCH 0
#define TABVANE_VERSION_TEXT "0.1.0"

/* ------------------------------------------------------------------------
 * Menus and accelerators
 * ---------------------------------------------------------------------- */
#define IDR_MAINMENU            109 /* menu bar of the main window */
#define IDR_MAINACCEL           109 /* accelerator table, same number */
#define IDR_GRIDPOPUP           145 /* context menu: its first submenu ("POP") */

/* ------------------------------------------------------------------------
 * Strings (loaded at start-up, at most 100 characters each)
 * ---------------------------------------------------------------------- */
#define IDS_APP_TITLE           103 /* "Tabvane": main window title */
#define IDS_WINDOW_CLASS        109 /* "TABVANE": main window class name */

/* ------------------------------------------------------------------------
 * Icons
 *
 * 107/108 hold 16, 32 (and 48) pixel images. The grid and list images are
 * drawn at their own size; load them with that size so that nothing is
 * stretched, e.g. LoadImageW(inst, MAKEINTRESOURCEW(IDI_FILTER), IMAGE_ICON,
 * 17, 17, 0).
 * ---------------------------------------------------------------------- */
#define IDI_TABVANE                 107 /* application icon (class icon) */
#define IDI_SMALL                   108 /* small application icon; about box */
#define IDI_FILTER                  139 /* 17x17 filter button */
#define IDI_FILTER_ACTIVE_PRESSED   140 /* 17x17 active-filter button, pressed */
#define IDI_FILTER_ACTIVE           141 /* 17x17 active-filter button (rows hidden) */
#define IDI_FILTER_PRESSED          142 /* 17x17 filter button, pressed */
#define IDI_CHECK_ON                143 /* 16x16 ticked check box (value list) */
#define IDI_CHECK_OFF               144 /* 16x16 empty check box (value list) */

#define TABVANE_FILTER_ICON_SIZE    17
#define TABVANE_CHECK_ICON_SIZE     16

/* ------------------------------------------------------------------------
 * Menu and accelerator commands (WM_COMMAND, low word)
 * ---------------------------------------------------------------------- */
/* File */
#define IDM_FILE_NEW            32811
#define IDM_FILE_OPEN           32812
#define IDM_FILE_PAGED_OPEN     32899
#define IDM_FILE_SAVE           32813
#define IDM_FILE_SAVE_AS        32814
#define IDM_FILE_APPEND         32815
#define IDM_FILE_SPLIT          32816
#define IDM_FILE_REOPEN_ENCODING 34310
#define IDM_EXIT                105
/* Edit */
#define IDM_EDIT_UNDO           32818
#define IDM_EDIT_REDO           32819
#define IDM_EDIT_CUT            32820
#define IDM_EDIT_COPY           32821
#define IDM_EDIT_PASTE          32822
#define IDM_EDIT_CLEAR          32823
#define IDM_EDIT_DELETE         32824
#define IDM_EDIT_SELECT_ALL     32825
#define IDM_EDIT_INSERT         32826 /* insert rows/columns */
#define IDM_EDIT_INSERT_TWO     32827 /* insert 2 rows/columns */
/* View */
#define IDM_VIEW_RESTORE_SIZES  32828
#define IDM_VIEW_HIDE           32829
#define IDM_VIEW_UNHIDE         32830
#define IDM_VIEW_FREEZE         32831
#define IDM_VIEW_ZOOM_IN        32833
#define IDM_VIEW_ZOOM_OUT       32834
#define IDM_VIEW_GOTO           32907
/* Data */
#define IDM_DATA_FILTER         32838
#define IDM_DATA_DELETE_DUPLICATES 32897
#define IDM_DATA_SORT_ASCENDING  32839
#define IDM_DATA_SORT_DESCENDING 32840
#define IDM_DATA_ALTERNATE_ROWS 32895
#define IDM_DATA_ADD_300_ROWS   32841
#define IDM_DATA_ADD_26_COLUMNS 32842
#define IDM_DATA_SET_SIZE       32843 /* row and column count dialog */
/* Find */
#define IDM_FIND                32844
#define IDM_FIND_NEXT           32845
#define IDM_FIND_PREVIOUS       32846
#define IDM_REPLACE             32847
#define IDM_REPLACE_NEXT        32848
#define IDM_REPLACE_ALL         32849
/* Script */
#define IDM_SCRIPT_SET_EXPRTK   32836
#define IDM_SCRIPT_SET_TCC      32837
#define IDM_SCRIPT_SET_PYTHON   32905
#define IDM_SCRIPT_SET_TEXT     32885
#define IDM_SCRIPT_RUN_SELECTED 32889
#define IDM_SCRIPT_RUN_ALL      32888
/* Help */
#define IDM_HELP_VIEW           32887
#define IDM_ABOUT               104

/* Accelerator only (Alt+Enter): a line break inside the text editor control. */
#define IDM_EDITOR_LINE_BREAK   32875

/*
 * Menu commands by the feature that carries them out, for enabling and
 * greying items at run time, e.g.
 *     static const UINT ids[] = { TABVANE_MENU_IDS_SORT };
 *     for (UINT id : ids) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
 * Every id of menu 109 is in exactly one group; the resource itself greys
 * nothing.
 */
#define TABVANE_MENU_IDS_FILES \
    IDM_FILE_NEW, IDM_FILE_OPEN, IDM_FILE_SAVE, IDM_FILE_SAVE_AS, IDM_FILE_REOPEN_ENCODING
#define TABVANE_MENU_IDS_PAGED_FILES \
    IDM_FILE_PAGED_OPEN, IDM_FILE_APPEND, IDM_FILE_SPLIT
#define TABVANE_MENU_IDS_SHELL \
    IDM_EXIT, IDM_DATA_SET_SIZE, IDM_HELP_VIEW, IDM_ABOUT
#define TABVANE_MENU_IDS_UNDO \
    IDM_EDIT_UNDO, IDM_EDIT_REDO
#define TABVANE_MENU_IDS_CLIPBOARD \
    IDM_EDIT_CUT, IDM_EDIT_COPY, IDM_EDIT_PASTE
#define TABVANE_MENU_IDS_ROWS_COLUMNS \
    IDM_EDIT_CLEAR, IDM_EDIT_DELETE, IDM_EDIT_INSERT, IDM_EDIT_INSERT_TWO, \
    IDM_VIEW_RESTORE_SIZES, IDM_VIEW_HIDE, IDM_VIEW_UNHIDE, \
    IDM_DATA_ALTERNATE_ROWS, IDM_DATA_ADD_300_ROWS, IDM_DATA_ADD_26_COLUMNS
#define TABVANE_MENU_IDS_GRID_VIEW \
    IDM_EDIT_SELECT_ALL, IDM_VIEW_FREEZE, IDM_VIEW_ZOOM_IN, IDM_VIEW_ZOOM_OUT, \
    IDM_VIEW_GOTO
#define TABVANE_MENU_IDS_SORT \
    IDM_DATA_SORT_ASCENDING, IDM_DATA_SORT_DESCENDING
#define TABVANE_MENU_IDS_FILTER \
    IDM_DATA_FILTER
#define TABVANE_MENU_IDS_DUPLICATES \
    IDM_DATA_DELETE_DUPLICATES
#define TABVANE_MENU_IDS_FIND \
    IDM_FIND, IDM_FIND_NEXT, IDM_FIND_PREVIOUS, \
    IDM_REPLACE, IDM_REPLACE_NEXT, IDM_REPLACE_ALL
#define TABVANE_MENU_IDS_SCRIPT_KINDS \
    IDM_SCRIPT_SET_EXPRTK, IDM_SCRIPT_SET_TCC, IDM_SCRIPT_SET_PYTHON, \
    IDM_SCRIPT_SET_TEXT
#define TABVANE_MENU_IDS_SCRIPT_RUN \
    IDM_SCRIPT_RUN_SELECTED, IDM_SCRIPT_RUN_ALL

/* ------------------------------------------------------------------------
 * Dialogs
 * ---------------------------------------------------------------------- */
#define IDD_FILTER_POPUP        101 /* modeless, no caption; the value list is added at run time */
#define IDD_ABOUTBOX            103
#define IDD_SPLIT               129
#define IDD_TABLE_SIZE          130 /* row and column count */
#define IDD_SORT_SCHEME         131
#define IDD_FIND                132 /* modeless */
#define IDD_REPLACE             133 /* modeless */
#define IDD_OUTPUT              147 /* modeless output window, no controls */
#define IDD_DELETE_DUPLICATES   148 /* the value list is added at run time */
#define IDD_PAGED_OPEN          149
#define IDD_GOTO                151

#ifndef IDC_STATIC
#define IDC_STATIC              (-1)
#endif

/* Filter pop-up (101). The value list goes at (client left + 6, client top
 * + 35), size (client width - 11, client height - 91) pixels. The condition
 * items are added by the program (combo box resources carry no items). */
#define IDC_FILTER_CONDITION    1026 /* drop-down list */
#define IDC_FILTER_TEXT         1003 /* edit */
#define IDC_FILTER_CLEAR        1025 /* "X" */
#define IDC_FILTER_VALUE_LIST   2400 /* the value list, made by the program */
/* IDOK "确定", IDCANCEL "取消" */

/* About box (103): icon IDI_SMALL, one text line, IDOK. */
#define IDC_ABOUT_ICON          1040
#define IDC_ABOUT_TEXT          1041

/* Split (129). The template cannot tick a box or a radio button: the
 * program checks 1000 and 1002 in WM_INITDIALOG. 1003/1004 start as
 * "100"/"3" from the template. */
#define IDC_SPLIT_KEEP_HEADER   1000 /* check box */
#define IDC_SPLIT_BY_ROWS       1001 /* radio, first of the group */
#define IDC_SPLIT_BY_PARTS      1002 /* radio */
#define IDC_SPLIT_ROWS          1003 /* edit: rows per part */
#define IDC_SPLIT_PARTS         1004 /* edit: number of parts */
#define IDC_SPLIT_PATH          1005 /* edit: full path to save to */
#define IDC_SPLIT_BROWSE        1006 /* "..." */

/* Row and column count (130) */
#define IDC_TABLE_ROWS          1007 /* edit */
#define IDC_TABLE_COLUMNS       1008 /* edit */

/* Sort scheme (131): the program checks 1001 and sets 1003 in WM_INITDIALOG.
 * Without data beside the column it hides 1004, 1005, 1001 and 1002 and moves
 * the rest up to where 1004 was. */
#define IDC_SORT_EXPAND         1001 /* radio, first of the group */
#define IDC_SORT_SELECTION_ONLY 1002 /* radio */
#define IDC_SORT_HEADER         1003 /* check box */
#define IDC_SORT_FOUND_DATA     1004 /* static: data outside the selection */
#define IDC_SORT_CHOOSE         1005 /* static: choose what to sort by */

/* Find (132) and replace (133) share these ids. */
#define IDC_FIND_TEXT           1013 /* edit */
#define IDC_REPLACE_TEXT        1084 /* edit, 133 only */
#define IDC_FIND_WHOLE_CELL     1016 /* check box */
#define IDC_FIND_MATCH_CASE     1017 /* check box */
#define IDC_FIND_WRAP           1018 /* check box */
#define IDC_FIND_MODE_NORMAL    1019 /* radio, first of the group */
#define IDC_FIND_MODE_EXTENDED  1001 /* radio */
#define IDC_FIND_MODE_REGEX     1020 /* radio */
#define IDC_FIND_NEXT           1021 /* button */
#define IDC_FIND_PREVIOUS       1022 /* button, 132 only */
#define IDC_FIND_COUNT          1004 /* button, 132 only */
#define IDC_REPLACE_ONE         1010 /* button, 133 only */
#define IDC_REPLACE_ALL         1011 /* button, 133 only */
#define IDC_FIND_STATUS         1023 /* static: status line */

/* Delete duplicates (148). The value list goes at (6, 55) pixels, size
 * (client width - 11, client height - 110). The program checks 1001 in
 * WM_INITDIALOG. */
#define IDC_DEDUP_EXPAND        1001 /* radio, first of the group */
#define IDC_DEDUP_SELECTION_ONLY 1002 /* radio */
#define IDC_DEDUP_HEADER        1000 /* check box */
#define IDC_DEDUP_MATCH_CASE    1003 /* check box */
/* IDOK "删除重复项" (default button) */
#define IDC_DEDUP_COLUMN_LIST   2300 /* the key-column list, created by the program */

/* Paged open (149) */
#define IDC_PAGED_KEEP_HEADER   1000 /* check box */
#define IDC_PAGED_PATH          1003 /* edit */
#define IDC_PAGED_START         1004 /* edit: start line */
#define IDC_PAGED_COUNT         1005 /* edit: lines to open */
#define IDC_PAGED_TOTAL         1007 /* static: total lines of the file */
#define IDC_PAGED_OPEN          1030 /* "打开", the default button */
#define IDC_PAGED_BROWSE        1031 /* "..." */
#define IDC_PAGED_PREVIOUS      1032 /* "上一页" */
#define IDC_PAGED_NEXT          1033 /* "下一页" */

/* Go to (151): both fields start as "1" from the template. */
#define IDC_GOTO_ROW            1003 /* edit */
#define IDC_GOTO_COLUMN         1004 /* edit */

/* Text format (34300): the encoding and separator of a delimited file, asked after Save As chose
 * its name. Both lists are filled by the program. */
#define IDD_TEXT_FORMAT         34300
#define IDC_TEXT_ENCODING       34301 /* drop-down list */
#define IDC_TEXT_SEPARATOR      34302 /* drop-down list */
#define IDC_TEXT_SEPARATOR_LABEL 34303 /* static "分隔符：" */

#endif /* TABVANE_RESOURCE_H */
