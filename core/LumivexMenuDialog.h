#pragma once
// A dialog as the project file stores it: a page record with its background, events and
// objects, followed by the settings of the window that shows it.

#include <string>

#include "core/LumivexMenuPage.h"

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
