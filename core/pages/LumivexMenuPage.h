#pragma once
// One page of the project as the project file stores it, and the container that holds the
// page's objects and events at run time. Dialog definitions derive from it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/foundation/text/KTStringList.h"
#include "core/pages/BackgroundCache.h"
#include "engine/KTEvent.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectContainer.h"
#include "platform/base/types.h"
#include "platform/image/bitmap.h"
#include "platform/serial/archive.h"

namespace ui {
class DC;
struct BlitOptions;
}

class CLumivexMenuPage : public CObject, public CObjectContainer {
  DECLARE_SERIAL(CLumivexMenuPage)
 public:
  enum BackgroundType { kSolid = 0, kGradient = 1, kImage = 2 };
  enum StretchMode { kStretched = 0, kTiled = 1, kActualSize = 2 };

  CLumivexMenuPage();
  ~CLumivexMenuPage() override;

  // Stream: version, name, background type, stretch mode, image file, gradient colour,
  // background colour, use-custom-settings byte, transition plug-in and settings,
  // description, keywords, events, objects (class-tagged).
  void Serialize(CArchive& ar) override;

  virtual void SetDefaults();
  virtual int GetContainerType() const { return 1; }
  // A page's size is the page size the page view holds, which the document hands to every
  // page (a page has no size of its own).
  virtual lvx::base::Size GetSize() const;
  virtual void SetSize(lvx::base::Size) {}
  void SetViewPageSize(lvx::base::Size size) { m_viewPageSize = size; }
  virtual void AddDefaultEvents();

  const std::string& GetContainerName() const override { return m_name; }
  // A project file name resolved through the host (unchanged without one).
  std::string ResolveProjectPath(const std::string& path) const;

  CKTEvent* FindEvent(const std::string& name) const { return FindEventInList(m_events, name); }
  std::string GetEventScript(const std::string& name) const;

  // Index of the first object of exactly that name; -1 for none or an empty name.
  int FindObjectPosition(const std::string& name) const;
  CLumivexBaseObject* FindObject(std::string_view name, int kind) const;
  CLumivexBaseObject* FindObjectAnyKind(const std::string& name) const;

  // Z-order (names without regard to case); true when the object(s) were found.
  bool BringObjectToFront(const std::string& name);
  bool SendObjectToBack(const std::string& name);
  bool MoveObjectForward(const std::string& name);
  bool MoveObjectBackward(const std::string& name);
  bool PlaceObjectInFrontOf(const std::string& name, const std::string& other);
  bool PlaceObjectBehind(const std::string& name, const std::string& other);

  // Radio buttons (kind 13) of a group (exact name). SetRadioGroupValue checks the buttons whose
  // value (matchBy 0), object name (1) or text (2) equals the key and unchecks the others.
  // With keepUnmade the buttons without a window keep their state (a stored check applied as a
  // window is made: the others apply theirs when theirs are made).
  void SetRadioGroupValue(const std::string& group, const std::string& key, int matchBy, bool keepUnmade = false);
  CLumivexBaseObject* GetCheckedRadioButton(const std::string& group) const;
  // From the named button to the next of its group (backwards for VK_LEFT and VK_UP), wrapping
  // once; that one is checked and takes the focus.
  void MoveRadioGroupSelection(int virtualKey, const std::string& group, const std::string& name);

  // Keywords: the keywords field split at commas, parts trimmed, empty parts dropped.
  int GetKeywords(std::vector<std::string>& out, bool clearFirst) const;
  bool HasKeyword(const std::string& text, bool partial, bool caseSensitive) const;
  int SearchKeywords(std::vector<std::string>& out, const std::string& text, bool partial, bool caseSensitive,
                     bool clearFirst) const;
  void AddToKeywordIndex(std::map<std::string, std::vector<std::string>>& index) const;
  // Each list kept ascending (case-sensitive) without duplicates.
  void AddToSortedKeywordIndex(std::map<std::string, CSortedStringList>& index) const;

  // Background: solid colour, a 256-band vertical gradient from the background colour at the
  // top to the gradient colour at the bottom, or a picture over the colour (without custom
  // settings the system button-face colour).
  void DrawBackground(ui::DC& dc, const lvx::base::Rect& rect, lvx::base::Point pageOrigin);
  void InvalidateBackground() { m_background.Clear(); }
  // Loads the background picture (image type only): resolved path, alpha kept, converted to
  // 24 bits unless it has 32, stretched to the container size in stretch mode 0.
  void LoadBackgroundImage();
  void FreeBackgroundImage();
  // Tiles the picture from the rectangle's top-left corner over what the clip box shows.
  void TileBackgroundImage(ui::DC& dc, const lvx::base::Rect& rect);
  bool IsBackgroundPrepared() const { return m_background.IsPrepared(); }

  // Every object back at its reference rectangle shifted by the offset (nothing for 0, 0).
  void ApplyPageOffset(lvx::base::Point offset);
  // Every slide show (kind 16) stops.
  void StopSlideShows();

  void SetRedrawEnabled(bool on) { m_redrawEnabled = on; }
  bool IsRedrawEnabled() const { return m_redrawEnabled; }

  // Record fields.
  std::string m_name;
  int m_backgroundType = kSolid;
  int m_imageStretchMode = kStretched;
  std::string m_imageFile;
  COLORREF m_gradientColor = 0xFF0000;    // the gradient's bottom colour ("GradientColorTop")
  COLORREF m_backgroundColor = 0xFFFFFF;  // solid colour and the gradient's top colour
  bool m_useCustomSettings = false;
  std::string m_transitionPlugin;
  std::string m_transitionSettings;
  std::string m_description;
  std::string m_keywords;
  CKTEventList m_events;

 protected:
  // The prepared picture, cleared whenever it must be loaded again; the shared cache may drop it
  // to keep prepared pictures under their memory budget.
  CPreparedBackground m_background;
  bool m_redrawEnabled = true;

 private:
  lvx::base::Size m_viewPageSize{790, 545};

  ui::BlitOptions BackgroundBlit() const;
  bool MoveTo(std::size_t from, std::size_t to);
  // Media windows back above their siblings in list order, then the objects' window redrawn.
  void AfterOrderChange();
  int FindNoCase(const std::string& name, bool fromLast) const;
  std::vector<std::string> SplitKeywords() const;
};

