#pragma once
// The Image object (kind 3): a windowless picture loaded once at the object's size, with a
// colour key, an overall opacity, alpha blending over the page and an optional alpha hit test;
// sounds and the events "On Enter", "On Leave", "On Click" and "On Right-Click".

#include <string>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/WindowlessPointer.h"
#include "objects/base/WindowlessDrawing.h"

class CLumivexImageObject : public CPointerObject {
  DECLARE_SERIAL(CLumivexImageObject)
 public:
  CLumivexImageObject();

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  bool HitTest(lvx::base::Point pt) override;

  // (Re)loads the picture at the object's size; not loaded when the file cannot be had.
  void LoadImage();
  // The shown picture becomes the kept copy with the current opacity (loads when needed).
  void ApplyOpacity();
  bool IsLoaded() const { return m_loaded; }
  const CISImageEx& GetShownImage() const { return m_image; }
  const CISImageEx& GetKeptImage() const { return m_kept; }

  std::string m_imageFile;
  int m_useTransColor = 0;
  COLORREF m_transparentColor = 0xFFFFFF;
  int m_tolerance = 10;
  int m_opacity = 100;
  int m_alphaHitTest = 0;

 private:
  void FreeImages();

  CISImageEx m_image;
  CISImageEx m_kept;
  bool m_loaded = false;
  CDrawnPicture m_drawn;
};

// The picture operations of the Image object on 32-bit pictures: alpha 0 where red, green and blue
// each lie within tolerance percent (of 255) of the key; alpha scaled by the opacity percent.
void ApplyColorKey(CISImageEx& image, COLORREF key, int tolerancePercent);
void ApplyOpacityTo(CISImageEx& image, int opacityPercent);

// The Image kind as the kind list enters it.
ObjectKind DescribeImageKind();
