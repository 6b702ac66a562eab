#pragma once
// The Flash object (kind 4): a movie over its rectangle. No movie player exists on this system,
// so the object shows, in its rectangle, why nothing plays: the file-missing placeholder when
// the movie file is not there, else the player-not-installed one. It makes no control window and
// takes no control id (an id taken for a control that cannot be made would never come back,
// and a page redrawn often would empty the pool). Its record and fields are kept whole, so a
// project read and stored again loses nothing. It has no script library; the object factory
// and the project file set its fields.

#include <string>

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"

class CLumivexFlashObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CLumivexFlashObject)
 public:
  CLumivexFlashObject();
  ~CLumivexFlashObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  ui::Window* GetControlWnd(bool) override { return nullptr; }

  static void AddDefaultEvents(EventList& events);

  // Whether the movie file (resolved against the project) is a file, which decides the
  // placeholder's form.
  bool IsMovieFilePresent() const;

  std::string m_movieFile;
  int m_autoStart = 1;
  int m_loop = 1;
  int m_menu = 1;
  int m_deviceFont = 0;
  int m_overrideBackground = 0;
  COLORREF m_backgroundColor = 0xFFFFFF;
  int m_alignment = 0;
  int m_quality = 3;
  int m_scalingMode = 0;
  int m_reserved1 = 0;
  int m_reserved2 = 1;
  std::string m_reservedText;
  // What the movie last sent (never filled here: no movie runs).
  std::string m_lastCommand;
  std::string m_lastArguments;
};

// The Flash kind as the kind list enters it.
ObjectKind DescribeFlashKind();
