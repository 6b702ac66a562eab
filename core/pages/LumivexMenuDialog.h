#pragma once
// A dialog as the project file stores it: a page record with its background, events and
// objects, followed by the settings of the window that shows it.

#include <string>

#include "core/pages/LumivexMenuPage.h"

struct lua_State;

// What the dialog-properties action changes on the window that shows a definition; the running
// dialog implements it.
class IRunningDialog {
 public:
  virtual ~IRunningDialog() = default;
  virtual void SetResizable(bool resizable) = 0;
  virtual void SetMinimumSize(int width, int height) = 0;
  virtual void SetWindowText(const std::string& title) = 0;
  // An empty file restores the default icon.
  virtual void SetCustomIcon(const std::string& iconFile) = 0;
  virtual void SetClientSize(int width, int height) = 0;
  virtual void SetDialogStyle(int style, const std::string& maskFile, bool fitMask) = 0;
  // Redraws the frame and everything in it at once.
  virtual void RedrawFrame() = 0;
};

class CLumivexMenuDialog : public CLumivexMenuPage {
  DECLARE_SERIAL(CLumivexMenuDialog)
 public:
  CLumivexMenuDialog();

  // Stream: the page record, then version, width, height, title, style, movable, use custom
  // icon, icon file, always on top, resizable, minimum width and height, mask file, fit mask.
  // After loading the mask and icon paths are resolved and every object measures its anchors
  // against the dialog's size.
  void Serialize(CArchive& ar) override;

  void SetDefaults() override;
  int GetContainerType() const override { return 2; }
  lvx::base::Size GetSize() const override { return {m_width, m_height}; }
  void SetSize(lvx::base::Size size) override;
  void AddDefaultEvents() override;

  // 1, 2 and 3 are kept, anything else becomes 0.
  void SetStyle(int style) { m_style = (style >= 1 && style <= 3) ? style : 0; }
  int GetStyle() const { return m_style; }

  void SetOpen(bool open) { m_open = open; }
  bool IsOpen() const { return m_open; }

  // Pushes a new table of the window and background settings under their property keys (paths
  // resolved).
  void PushProperties(lua_State* L) const;
  // Reads the table at index into the definition (absent keys and keys of another type leave
  // their field) and restyles the running dialog when one is given; raises the argument error
  // when the value is not a table. Returns 0.
  int ApplyProperties(lua_State* L, int index, IRunningDialog* running);

  int m_width = 430;
  int m_height = 300;
  std::string m_title;
  bool m_movable = true;
  bool m_useCustomIcon = false;
  std::string m_iconFile;
  bool m_alwaysOnTop = false;
  bool m_resizable = false;
  int m_minWidth = 480;
  int m_minHeight = 300;
  std::string m_maskFile;
  bool m_fitMaskToWindow = true;

 private:
  int m_style = 0;
  bool m_open = false;
};
