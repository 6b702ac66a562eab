#pragma once
// The program's private window messages, timer ids and command ids. Every window that posts or
// handles one uses these names; the values are fixed because page objects post some of them
// from their control windows and the menu command values are those of the menu resources.
// The window layer carries the numbers; this header says what each one means.

#include <cstdint>

inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t WM_APP = 0x8000;

// Host window: the page view or a page-dialog window, the windows that carry objects.
inline constexpr std::uint32_t WM_KT_PAGESHOWN = WM_USER + 8;          // view: page's "On Show"; w = page
inline constexpr std::uint32_t WM_KT_AUDIOEVENT = WM_USER + 9;         // host: "On Audio"; w = state, l = channel
inline constexpr std::uint32_t WM_KT_DIALOGSHOWN = WM_USER + 12;       // dialog window: dialog's "On Show"
inline constexpr std::uint32_t WM_KT_DIALOGDRAG = WM_USER + 13;        // dialog frame: move by caption; w = x, l = y
inline constexpr std::uint32_t WM_KT_TREECHECK = WM_USER + 14;         // tree control: "On Check"
inline constexpr std::uint32_t WM_KT_TREEEDITLABEL = WM_USER + 15;     // tree control: "On EditLabel"
inline constexpr std::uint32_t WM_KT_SCROLLCAPTURE = WM_USER + 27;     // host: w = Paragraph, l = part 0-9
inline constexpr std::uint32_t WM_KT_SCROLLRELEASE = WM_USER + 28;     // host: end of the capture
inline constexpr std::uint32_t WM_KT_SCROLLQUERY = WM_USER + 29;       // host: answers the part or -1
inline constexpr std::uint32_t WM_KT_RADIOCHECKED = WM_USER + 32;      // host: w = RadioButton
inline constexpr std::uint32_t WM_KT_RADIOARROWKEY = WM_USER + 33;     // host: w = key, l = RadioButton
inline constexpr std::uint32_t WM_KT_DIALOGCLIENTSIZE = WM_USER + 42;  // dialog frame: w = width, l = height
inline constexpr std::uint32_t WM_KT_VIDEOFINISHED = WM_USER + 44;     // video window, to itself
inline constexpr std::uint32_t WM_KT_CHANNELFINISHED = WM_USER + 66;   // main frame: w = channel
inline constexpr std::uint32_t WM_KT_PAGEJUMP = WM_USER + 67;          // view: w = page index, l = force (1)
inline constexpr std::uint32_t WM_KT_SLIDESHOWEVENT = WM_USER + 89;    // host: w = code, l = SlideShow
inline constexpr std::uint32_t WM_KT_QTMOVIEEND = WM_USER + 101;       // view: w = control id, l = event
inline constexpr std::uint32_t WM_KT_EDITKEY = WM_USER + 152;          // Input control: w = key, l = 0 key 1 char
inline constexpr std::uint32_t WM_KT_RICHEDITKEY = WM_USER + 153;      // rich-edit control: w = key
inline constexpr std::uint32_t WM_KT_RICHEDITFOCUS = WM_USER + 157;    // rich-edit control
inline constexpr std::uint32_t WM_KT_TRAYNOTIFY = WM_USER + 321;       // tray window and its owner
inline constexpr std::uint32_t WM_KT_GRAPHNOTIFY = WM_APP + 1;         // video window: drain player events

// States carried by WM_KT_AUDIOEVENT and the event texts scripts see for them.
inline constexpr int kAudioStateFinish = 0;
inline constexpr int kAudioStatePause = 1;
inline constexpr int kAudioStatePlay = 2;
inline constexpr int kAudioStateStop = 3;

// Timer ids. Ids of different windows may repeat; within one window the script timers live in
// a space of their own (see the main frame and the dialog window), so IDT_CLOSEWAIT and
// IDT_SCROLLREPEAT never replace a timer a script started with the same number.
inline constexpr unsigned IDT_CLOSEWAIT = 1;          // main frame, 100 ms
inline constexpr unsigned IDT_SCROLLREPEAT = 2;       // page view and dialog window, 100 ms
inline constexpr unsigned IDT_PAGETIMER_DEFAULT = 10; // page and dialog timers without an id
inline constexpr unsigned IDT_MISSINGRECHECK = 1;     // missing-components dialog, 2000 ms
inline constexpr unsigned IDT_BUTTONHOVER = 1;        // owner-drawn check and radio windows, 15 ms
inline constexpr unsigned IDT_COMBOSELECT = 123;      // ComboBox window, posted tick only
inline constexpr unsigned IDT_COMBOKEY = 124;         // ComboBox edit part, posted tick only

inline constexpr unsigned kCloseWaitPeriodMs = 100;
inline constexpr unsigned kScrollRepeatPeriodMs = 100;
inline constexpr unsigned kPageTimerDefaultPeriodMs = 1000;

// Command ids. Project menu commands take 1 to 32000.
inline constexpr unsigned kFirstMenuCommand = 1;
inline constexpr unsigned kLastMenuCommand = 32000;
inline constexpr unsigned ID_PREVIEW_EXIT = 32774;
inline constexpr unsigned ID_TRAY_RESTORE = 32775;
inline constexpr unsigned ID_TRAY_MINIMIZE = 32776;
inline constexpr unsigned ID_TRAY_EXIT = 32777;
inline constexpr unsigned ID_RICHEDIT_CUT = 7100;
inline constexpr unsigned ID_RICHEDIT_COPY = 7110;
inline constexpr unsigned ID_RICHEDIT_PASTE = 7120;
inline constexpr unsigned ID_RICHEDIT_DELETE = 7130;
inline constexpr unsigned ID_RICHEDIT_UNDO = 7140;
inline constexpr unsigned ID_RICHEDIT_SELECTALL = 7150;

// The xButton control has one fixed id and no pool.
inline constexpr int kXButtonControlId = 7756;
