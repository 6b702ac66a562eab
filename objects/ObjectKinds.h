#pragma once
// Object kind codes as the project records store them.

#include <initializer_list>

enum : int {
  kKindButton = 0,
  kKindLabel = 1,
  kKindParagraph = 2,
  kKindImage = 3,
  kKindFlash = 4,
  kKindVideo = 5,
  kKindWeb = 6,
  kKindInput = 7,
  kKindHotspot = 8,
  kKindListBox = 9,
  kKindComboBox = 10,
  kKindProgress = 11,
  kKindTree = 12,
  kKindRadioButton = 13,
  kKindRichText = 14,
  kKindCheckBox = 15,
  kKindSlideShow = 16,
  kKindGrid = 17,
  kKindPDF = 18,
  kKindQuickTime = 19,
  kKindXButton = 20,
  kKindPlugin = 40,
};

// The kinds the host windows paint in their first pass (head to tail: painted into the DC) and
// in their second pass (tail to head: the kinds with control windows).
inline constexpr int kWindowlessPaintKinds[] = {3, 1, 2, 0, 40, 8, 16};
inline constexpr int kWindowedPaintKinds[] = {5, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20, 18};

// Release mode 1 releases only these kinds on a page change: the kinds with control windows,
// the slide show and plug-in objects.
constexpr bool IsReleasedInMode1(int kind) {
  return (kind >= 4 && kind <= 7) || (kind >= 9 && kind <= 20) || kind == 40;
}
