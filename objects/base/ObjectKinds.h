#pragma once
// Object kind codes as the project records store them. Only the kind list and each kind's own
// files use these names; the rest of the runtime asks the kind's description (ObjectKind.h).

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
