#pragma once
// How an object tells its container what happened: one notice, the object's identity and a small
// payload, through IObjectContainer::OnObjectNotice. The container hands it to its host, where
// core answers every notice in one place (the document: the window that shows the container,
// the radio group, the object's own handler), so a new kind adds no hook to core.
//
// Notices are sent on the UI thread and answered before the call returns. A kind whose news
// comes from another thread (a media engine's worker) posts it with PostObjectNotice to the
// window that shows it; that window hands it to its container as a kOwnEvent notice.

#include <cstdint>

#include "platform/ui/app/messages.h"

class IObjectContainer;

enum class ObjectNoticeCode : int {
  // The object's scroll bar is held: the window that shows it captures the mouse and repeats.
  // value: the part held (0-4 vertical, 5-9 horizontal).
  kScrollCapture,
  // The capture of kScrollCapture ends.
  kScrollRelease,
  // Answers the part the window holds captured for any object, -1 when none.
  kScrollQuery,
  // The user checked this radio button: the others of its group are unchecked. value
  // kRadioCheckAsMade: the button's stored check, as its window is made; the buttons of the
  // group still to be made keep theirs (each takes it when made, so the last made holds it).
  kRadioChecked,
  // An arrow key on this radio button (value: the key): the check moves within its group.
  kRadioArrowKey,
  // Handed back to the object's OnOwnNotice(value, detail) while the object is still in the
  // container, under a dispatch of the container (so the object may delete itself there). For
  // news the kind itself gives meaning to: a slide changed, a movie ended.
  kOwnEvent,
};

inline constexpr int kRadioCheckAsMade = 1;

// What a notice nobody answered answers (for kScrollQuery: nothing is captured).
inline constexpr std::intptr_t kNoNoticeAnswer = -1;

struct ObjectNotice {
  ObjectNoticeCode code = ObjectNoticeCode::kOwnEvent;
  std::uint64_t objectId = 0;  // CLumivexBaseObject::GetObjectId: never an address
  int value = 0;
  int detail = 0;
};

// The host's side: where core answers notices (see objects/base/ObjectHost.h).
class IObjectNoticeHost {
 public:
  virtual ~IObjectNoticeHost() = default;
  // The notice's answer: for kScrollQuery the part held, -1 for none; 0 for the others. A notice
  // nobody can answer (no window shows the container, the object has left it) is dropped and
  // answers kNoNoticeAnswer.
  virtual std::intptr_t OnObjectNotice(IObjectContainer& container, const ObjectNotice& notice) = 0;
};

// From any thread: a kOwnEvent notice (value only) for the object of that identity, posted to
// the window that shows it (the window the object was drawn on). False when the window is gone.
bool PostObjectNotice(ui::WindowHandle window, std::uint64_t objectId, int value);
