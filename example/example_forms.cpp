/*
 * Fills a menu page with form controls while the project is being made, and gives their events Lua
 * scripts that run later, in the runtime. A small helper class makes a control, names and places
 * it, passes it to the page and returns a reference, through which the functions below set the
 * rest. AddFormsObjects calls those functions in the order that fixes the tab indices. The scripts
 * find controls by name, so a control renamed here must be renamed in them too. They also rely on
 * Say, OnControlKey, KeysToPage and Visits from the project's global script.
 */
#include "example/example_forms.h"

#include <memory>
#include <string>

#include "core/pages/LumivexMenuPage.h"
#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/ComboBoxObject.h"
#include "objects/forms/InputObject.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "objects/forms/xButtonObject.h"
#include "objects/windowless/LabelObject.h"

namespace example {
namespace {

constexpr const char* kFace = "DejaVu Sans";

// Every control takes its place in the page's tab order as it is added, in reading order;
// objects that take no keys (the title, the bar) stay out of it.
class FormsPage {
 public:
  explicit FormsPage(CLumivexMenuPage& page) : m_page(page) {}

  // The page owns the control once it is added; the returned reference is for finishing its set-up
  // and must not outlive it.
  template <class T>
  T& Add(const char* name, int x, int y, int w, int h, bool inTabOrder = true) {
    auto object = std::make_unique<T>();
    object->SetName(name);
    object->SetRect(lvx::base::MakeRectWH(x, y, w, h));
    // Indices start at 1 and follow the calls: Name gets 1, Fruits 4, Music 6 and Clear 12. A
    // control added in between moves the later ones up.
    if (inTabOrder) object->SetTabIndex(++m_lastTab);
    // Taken before the move below, which leaves the pointer null.
    T& added = *object;
    m_page.AddObject(std::move(object));
    return added;
  }

 private:
  CLumivexMenuPage& m_page;
  int m_lastTab = 0;
};

// The face and size; the weight stays the kind's own unless given.
void SetFont(CKTFont& font, int points, int weight = 0) {
  font.m_face = kFace;
  font.m_height = PointsToFontHeight(points);
  if (weight != 0) font.m_weight = weight;
}

// Captions of check boxes and radio buttons in light colours, for they stand on the page's dark
// blue: white, pale yellow under the mouse, grey when disabled.
void LightCaption(CCheckControlObject& control, const char* text) {
  control.m_text = text;
  control.m_colorNormal = control.m_colorDown = RGB(255, 255, 255);
  control.m_colorHighlight = RGB(255, 255, 153);
  control.m_colorDisabled = RGB(160, 160, 160);
  SetFont(control.m_font, 10);
}

void AddInputs(FormsPage& forms) {
  auto& name = forms.Add<CLumivexEditFieldObject>("Name", 20, 50, 220, 24);
  name.m_text = "Your name";
  name.SetTooltipText("A single-line input");
  auto& secret = forms.Add<CLumivexEditFieldObject>("Secret", 20, 82, 220, 24);
  secret.m_inputStyle = 1;
  secret.m_text = "secret";
  secret.SetTooltipText("A password: typed characters are hidden");
  auto& notes = forms.Add<CLumivexEditFieldObject>("Notes", 20, 114, 220, 70);
  notes.m_multiline = 1;
  notes.m_text = "Notes of several lines";
  notes.m_backgroundColor = RGB(255, 255, 240);
  for (CLumivexEditFieldObject* field : {&name, &secret, &notes}) {
    SetFont(field->m_font, 10);
    // With "typing" the field keeps its keys, except that Esc ends the run.
    field->FindEvent("On Key")->SetScript("OnControlKey(e_Key, \"typing\")");
  }
}

void AddLists(FormsPage& forms) {
  auto& fruits = forms.Add<CLumivexListBoxObject>("Fruits", 260, 50, 150, 134);
  fruits.m_sort = 1;
  for (const char* fruit : {"Pear", "Apple", "Plum", "Cherry", "Banana", "Fig"})
    fruits.m_items.AddItem(fruit, "", 0, true);
  fruits.SetTooltipText("A sorted list");
  SetFont(fruits.m_font, 10);
  // The bar moves one step on each "On Select", even when no fruit is chosen. It is added after
  // this list, which does no harm, as the script looks it up by name only when it runs.
  fruits.FindEvent("On Select")->SetScript(R"lua(local chosen = ListBox.GetSelected("Fruits")
if chosen then Say("Fruit: " .. ListBox.GetItemText("Fruits", chosen[1])) end
Progress.StepIt("Done"))lua");
  // With "list" the codes 32 to 40 and 65 to 90 stay here; a typed 1 (code 49) goes on to the page
  // and jumps to "Welcome".
  fruits.FindEvent("On Key")->SetScript("OnControlKey(e_Key, \"list\")");

  auto& colour = forms.Add<CLumivexComboBoxObject>("Colour", 430, 50, 180, 24);
  colour.m_linesToDisplay = 5;
  for (const char* name : {"Red", "Green", "Blue"}) colour.m_items.AddItem(name, "", 0, false);
  SetFont(colour.m_font, 10);
  colour.FindEvent("On Select")->SetScript("Say(\"Colour: \" .. ComboBox.GetItemText(\"Colour\", e_Selection))");
  colour.FindEvent("On Key")->SetScript("OnControlKey(e_Key, \"list\")");
}

void AddChoices(FormsPage& forms) {
  auto& music = forms.Add<CLumivexCheckBoxObject>("Music", 430, 90, 180, 22);
  LightCaption(music, "Background music");
  music.m_checked = 1;
  LightCaption(forms.Add<CLumivexCheckBoxObject>("Sounds", 430, 116, 180, 22), "Button sounds");
  int i = 0;
  for (const char* size : {"Small", "Medium", "Large"}) {
    // The buttons are named SizeSmall, SizeMedium and SizeLarge and stand at x = 20, 130 and 240,
    // 10 apart.
    auto& radio =
        forms.Add<CLumivexRadioButtonObject>((std::string("Size") + size).c_str(), 20 + i++ * 110, 200, 100, 22);
    LightCaption(radio, size);
    radio.m_group = "Size";
    radio.m_value = size;
    // Compared as a std::string, since == on two char pointers would compare addresses. Just one
    // button of the group starts checked.
    radio.m_checked = std::string(size) == "Medium" ? 1 : 0;
    radio.FindEvent("On Click")->SetScript("Say(\"Size: \" .. Page.GetRadioValue(\"Size\"))");
  }
}

void AddBarAndButtons(FormsPage& forms) {
  auto& done = forms.Add<CLumivexProgressObject>("Done", 20, 240, 390, 22, false);
  done.m_minRange = 0;
  // "Check all" below sets the position to this same 6 to fill the bar, so change both together.
  done.m_maxRange = 6;
  done.m_step = 1;
  done.m_text = "Progress";
  SetFont(done.m_font, 10);

  auto& checkAll = forms.Add<CLumivexxButtonObject>("CheckAll", 430, 200, 180, 30);
  checkAll.SetText("Check all", false);
  checkAll.SetTheme(5);
  checkAll.SetTooltipText("Checks both boxes and fills the bar");
  checkAll.FindEvent("On Click")->SetScript(R"lua(KeysToPage()
CheckBox.SetChecked("Music", true) CheckBox.SetChecked("Sounds", true)
Progress.SetCurrentPos("Done", 6)
Say("Checked all"))lua");
  auto& clear = forms.Add<CLumivexxButtonObject>("Clear", 430, 240, 180, 30);
  clear.SetText("Clear", false);
  clear.SetTheme(1);
  // Resets the check boxes, the name and the bar only; the password, the notes, the lists and the
  // size stay as they are.
  clear.FindEvent("On Click")->SetScript(R"lua(KeysToPage()
CheckBox.SetChecked("Music", false) CheckBox.SetChecked("Sounds", false)
Input.SetText("Name", "") Progress.SetCurrentPos("Done", 0)
Say("Cleared"))lua");
  for (CLumivexxButtonObject* button : {&checkAll, &clear}) SetFont(button->m_font, 10);
}

}  // namespace

// Meant to run once per page: a second call would add the same names again and restart the tab
// indices at 1.
void AddFormsObjects(CLumivexMenuPage& page) {
  FormsPage forms(page);
  auto& title = forms.Add<CLumivexTextObject>("FormsTitle", 20, 10, 400, 30, false);
  title.m_text = "Form controls of the page's record, in tab order";
  SetFont(title.m_font, 16, 700);
  title.m_colorNormal = title.m_colorHighlight = title.m_colorDown = RGB(255, 255, 255);
  AddInputs(forms);
  AddLists(forms);
  AddChoices(forms);
  AddBarAndButtons(forms);
}

// Appended to the page's own "On Show" script. "On Preload" has already raised the count in
// Visits, so it is 1 on the first visit.
const char* const kFormsShow = R"lua(
if Visits[this] == 1 then
  ComboBox.SetSelected("Colour", 1)
  Say("Form controls: " .. #Page.EnumerateObjects())
end
)lua";

}  // namespace example
