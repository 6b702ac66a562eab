#pragma once
// The RadioButton object (kind 13): one button of a radio group (the RadioButton objects of one
// page or dialog with equal group names, compared exactly). A click or an arrow key moves the
// check through the group with the help of the window that shows the objects; each button
// carries a value the group reports.

#include "objects/forms/CheckControlObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"

class CLumivexRadioButtonObject;

class CLVXRadioButton : public CCheckControlWindow {
 public:
  explicit CLVXRadioButton(CLumivexRadioButtonObject* owner);
  void OnArrowKey(ui::UINT vk) override;
  // Asks the container to check this button and uncheck the rest of its group; nothing when
  // it is checked already.
  void ApplyCheck() override;
};

class CLumivexRadioButtonObject : public CCheckControlObject, public IRadioButtonRole {
  DECLARE_SERIAL(CLumivexRadioButtonObject)
 public:
  CLumivexRadioButtonObject();

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;

  // The button alignment and the caption alignment reach a live window at once (no redraw).
  void SetButtonAlignment(int alignment);
  void SetTextAlignment(int alignment);

  const std::string& GetGroup() const override { return m_group; }
  const std::string& GetValue() const override { return m_value; }
  const std::string& GetText() const override { return m_text; }
  bool IsChecked() const override { return m_checked != 0; }
  void SetChecked(bool checked) override { SetChecked(checked ? 1 : 0); }
  // Stores the state and shows it on a live window; the rest of the group is the container's.
  void SetChecked(int checked);
  int GetChecked() const { return m_checked; }

  std::string m_group;
  std::string m_value;
};

ObjectKind DescribeRadioButtonKind();
