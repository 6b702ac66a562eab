#pragma once
// The CheckBox object (kind 15): a check box with a caption on a page or dialog. Its window, a
// CLVXCheckBox, is made on the first Draw; a click flips the state, stores it in the object,
// plays the click sound and fires "On Click".

#include "objects/forms/CheckControlObject.h"
#include "objects/base/ObjectKind.h"

class CLumivexCheckBoxObject;

class CLVXCheckBox : public CCheckControlWindow {
 public:
  explicit CLVXCheckBox(CLumivexCheckBoxObject* owner);
};

class CLumivexCheckBoxObject : public CCheckControlObject {
  DECLARE_SERIAL(CLumivexCheckBoxObject)
 public:
  CLumivexCheckBoxObject();

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  // Stores the state and shows it on a live window.
  void SetChecked(int checked);
  // The live window's state, else the stored one.
  int GetChecked() const;
};

ObjectKind DescribeCheckBoxKind();
