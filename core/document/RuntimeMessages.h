#pragma once
// The program's private window messages, timer ids and command ids. Every window that posts or
// handles one uses these names; the values are fixed because page objects post some of them
// from their control windows and the menu command values are those of the menu resources.
// The window layer carries the numbers; this header says what each one means.

#include <cstdint>

// The WM_KT_ message numbers themselves are carried by the window layer
// (platform/ui/app/messages.h), which posts and delivers them; their meaning is listed here.
//   WM_KT_PAGESHOWN      view: the page's "On Show"; w = page
//   WM_KT_AUDIOEVENT     host window: "On Audio"; w = state (below), l = channel
//   WM_KT_DIALOGSHOWN    dialog window: the dialog's "On Show"
//   WM_KT_DIALOGDRAG     dialog frame: move by the caption; w = x, l = y
//   WM_KT_CHANNELFINISHED main frame: w = channel (posted from the sound thread)
//   WM_KT_PAGEJUMP       view: w = page index, l = force (1)
//   WM_KT_OBJECTNOTICE   host window: an object's news from another thread (PostObjectNotice);
//                        w = the object's identity, l = the value
// Objects tell their container what happens through notices (objects/base/ObjectNotice.h), not
// through messages of their own; the posted one above only carries a notice across threads.
// A message that names an object carries the object's identity; handlers look it up among the
// live objects of their container before use.

// States carried by WM_KT_AUDIOEVENT and the event texts scripts see for them.
inline constexpr int kAudioStateFinish = 0;
inline constexpr int kAudioStatePause = 1;
inline constexpr int kAudioStatePlay = 2;
inline constexpr int kAudioStateStop = 3;

// The sound manager's channel of the background music.
inline constexpr int kBackgroundMusicChannel = 5;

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
