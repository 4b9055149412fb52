#pragma once
// The program's own window messages, with what their wParam and lParam carry.
#include <windows.h>

enum PrivateMessage : UINT {
    // To the main window; wParam is a MainWindowNotice.
    kMsgMainWindowNotice = WM_USER,
    // To the paged open dialog from its counting thread; wParam is the records counted so far,
    // then the final count.
    kMsgPagedCountSoFar = WM_USER + 2,
    kMsgPagedCountDone = WM_USER + 3,
};

// What a kMsgMainWindowNotice asks the main window to do.
enum MainWindowNotice : WPARAM {
    // Show the window in lParam (a pop-up, once the click that opened it is over).
    kNoticeShowPopup = 0,
    // Set the title the document has waiting; lParam, when not null, also carries selection
    // figures for it (PostedStatistics, owned by the message).
    kNoticeTitleChanged = 4,
    // The script run's thread has work for the window thread (a call it waits for, a progress report).
    kNoticeScriptWork = 5,
};
