/*
 * Builds a fixed page scene, shows it and supplies the clock for timing it. ObjectFiles draws its
 * pictures in memory and writes them to a temporary folder; AddThirtyObjects then puts their paths
 * into the page's objects, so the folder has to last at least until the page has loaded them.
 * ShowProject takes a document that already holds its project and turns the event loop until the
 * view has painted. ProcessCpuMs is read before and after a piece of work, and the difference is
 * its cost.
 */
#pragma once
// The 30 objects of the object-painting benchmarks (10 picture buttons, 10 labels, 5 paragraphs,
// 5 images) and the files they use, for a page or a dialog alike, and the same pictures for
// the direct QPainter yardstick.

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "core/pages/LumivexMenuPage.h"
#include "core/frame/MainFrame.h"
#include "core/document/RuntimeDoc.h"
#include "core/view/RuntimeView.h"
#include "objects/windowless/ButtonObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/windowless/ParagraphObject.h"
#include "platform/ui/app/application.h"
#include "platform/zip/zip_write.h"
#include "tests/support/ProjectWriter.h"

namespace lvx::bench {

inline std::vector<std::uint8_t> Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Hue is state * 50, so states 0 to 5 give 0 to 250, inside the limit of 359 that QColor accepts.
inline QImage StatePicture(int state) {
  QImage image(140, 40, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels; the fill also keeps the corners outside the rounded shape
  // transparent.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor::fromHsv(state * 50, 160, 230));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, 140, 40), 12, 12);
  return image;
}

// The & 255 wraps a channel instead of overflowing it: for i = 4 and x = 119, red is 398 & 255 =
// 142. Alpha runs from 200 to 231, so a photo is never opaque and drawing it has to blend.
inline QImage Photo(int i) {
  QImage image(120, 90, QImage::Format_ARGB32);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) image.setPixel(x, y, qRgba((x * 2 + i * 40) & 255, (y * 3) & 255, (x ^ y) & 255, 200 + (x & 31)));
  return image;
}

inline const char* const kParagraph =
    "Lumivex pages are made of objects: picture buttons, labels, paragraphs, images and hotspots. "
    "This paragraph wraps inside its box and is painted straight onto the page.";

// The button file and the five photos, written into a folder.
struct ObjectFiles {
  std::string buttonFile;
  std::vector<std::string> photos;
  std::vector<QImage> images;

  explicit ObjectFiles(lvx::test::TempDir& dir) {
    std::vector<lvx::zip::NewEntry> entries;
    std::string manifest = "<KT_Button><Up>";
    static const char* kNames[6] = {"Normal", "Highlight", "Disabled", "Normal", "Highlight", "Disabled"};
    for (int i = 0; i < 6; ++i) {
      // Pictures 0 to 2 belong to Up and 3 to 5 to Down, so s4.png becomes the Highlight picture
      // of Down. The file name in the manifest must match the entry name added below.
      if (i == 3) manifest += "</Up><Down>";
      manifest += std::string("<") + kNames[i] + "><Image>s" + std::to_string(i) + ".png</Image></" + kNames[i] + ">";
      entries.push_back({"s" + std::to_string(i) + ".png", Png(StatePicture(i)), false});
    }
    manifest += "</Down></KT_Button>";
    // The manifest is complete only after the loop, yet goes in as the first entry.
    entries.insert(entries.begin(), {"_manifest.xml", std::vector<std::uint8_t>(manifest.begin(), manifest.end()), false});
    buttonFile = dir.Make("menu.btn");
    lvx::zip::WriteArchive(buttonFile, entries, "", nullptr);
    for (int i = 0; i < 5; ++i) {
      photos.push_back(dir.Make("photo" + std::to_string(i) + ".png"));
      Photo(i).save(QString::fromStdString(photos.back()));
      // Same pixels as the saved file, kept in memory so that the direct painter has nothing to
      // load.
      images.push_back(Photo(i));
    }
  }
};

// The 30 objects, added to the container in drawing order.
inline void AddThirtyObjects(CLumivexMenuPage& container, const ObjectFiles& files) {
  CLumivexMenuPage* page = &container;
  const std::string& buttonFile = files.buttonFile;
  const std::vector<std::string>& photos = files.photos;
  // The four columns span x 20 to 160, 180 to 330, 360 to 580 and 600 to 720, and rows leave gaps
  // too, so no object overlaps another and one can be repainted alone. The last button ends at y =
  // 20 + 9 * 50 + 40 = 510.
  for (int i = 0; i < 10; ++i) {
    auto b = std::make_unique<CLumivexButtonObject>();
    b->m_buttonFile = buttonFile;
    b->m_text = "Button " + std::to_string(i + 1);
    b->m_colorNormal = RGB(255, 255, 255);
    b->SetRect(lvx::base::MakeRectWH(20, 20 + i * 50, 140, 40));
    page->AddObject(std::move(b));
  }
  for (int i = 0; i < 10; ++i) {
    auto l = std::make_unique<CLumivexTextObject>();
    l->m_text = "Label number " + std::to_string(i + 1);
    l->SetRect(lvx::base::MakeRectWH(180, 20 + i * 50, 150, 30));
    page->AddObject(std::move(l));
  }
  for (int i = 0; i < 5; ++i) {
    auto p = std::make_unique<CLumivexParagraphObject>();
    p->m_text = kParagraph;
    p->m_scrollVertical = 2;
    p->SetRect(lvx::base::MakeRectWH(360, 20 + i * 110, 220, 100));
    page->AddObject(std::move(p));
  }
  for (int i = 0; i < 5; ++i) {
    auto im = std::make_unique<CLumivexImageObject>();
    im->m_imageFile = photos[static_cast<std::size_t>(i)];
    im->SetRect(lvx::base::MakeRectWH(600, 20 + i * 110, 120, 90));
    page->AddObject(std::move(im));
  }
}

// The document's windows made and shown, up to the first page painted.
inline std::unique_ptr<CMainFrame> ShowProject(CRuntimeDoc& doc) {
  auto frame = std::make_unique<CMainFrame>(doc);
  frame->Create();
  frame->ShowWindow(ui::Show::Show);
  frame->GetView()->OnInitialUpdate();
  // Gives up after 200 turns, at least 400 ms of sleeping, and returns the frame even if nothing
  // was painted; a caller that depends on the paint has to ask HasViewPainted itself.
  for (int i = 0; i < 200 && !frame->HasViewPainted(); ++i) {
    ui::Application::Get()->PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return frame;
}

// Counts processor time of all threads in the process, so sleeping and waiting add nothing. 2 s
// and 500,000,000 ns give 2500 ms.
inline double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace lvx::bench
