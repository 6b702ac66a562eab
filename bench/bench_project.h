#pragma once
// The project the start-up and page-change benchmarks open: pages of 800x600 with a picture
// background each (PNG and JPEG in turn, real encoder output) and a short script per page.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/pages/LumivexMenuPage.h"
#include "tests/support/ProjectWriter.h"

namespace lvx::bench {

// The size of the offscreen platform's screen, so that no window is cut to it.
constexpr int kPageWidth = 800, kPageHeight = 600;

// Picture i: a diagonal gradient under soft discs, so that both formats compress it as they
// would a designed background (neither flat nor noise).
inline QImage MakeBackground(int i) {
  QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, kPageWidth, kPageHeight);
  sky.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 240));
  sky.setColorAt(1, QColor::fromHsv((i * 37 + 150) % 360, 200, 90));
  p.fillRect(image.rect(), sky);
  for (int k = 0; k < 12; ++k) {
    const int x = (k * 211 + i * 53) % kPageWidth, y = (k * 137 + i * 91) % kPageHeight, r = 40 + (k * 29) % 160;
    QRadialGradient disc(x, y, r);
    disc.setColorAt(0, QColor::fromHsv((i * 37 + k * 30) % 360, 180, 255, 200));
    disc.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(disc);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(x, y), r, r);
  }
  return image;
}

// Picture path of page i, below the executable's folder.
inline std::string BackgroundName(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "Lumivex/Images/page_%03d.%s", i + 1, i % 2 == 0 ? "png" : "jpg");
  return name;
}

// Writes "<folder>/Lumivex/<exeName>.cdd" with `pages` pages and their pictures. False with
// *error set when a file cannot be written.
inline bool WriteBenchProject(const std::string& folder, const std::string& exeName, int pages, std::string* error) {
  std::filesystem::create_directories(folder + "/Lumivex/Images");
  lvx::test::ProjectWriter writer;
  writer.m_info.m_pageWidth = kPageWidth;
  writer.m_info.m_pageHeight = kPageHeight;
  writer.m_info.m_title = "Benchmark";
  writer.m_header.m_startupScript = "started = os.clock()";
  writer.m_info.m_globals.m_script = "shown = 0";
  for (int i = 0; i < pages; ++i) {
    const std::string picture = BackgroundName(i);
    const bool png = i % 2 == 0;
    if (!MakeBackground(i).save(QString::fromStdString(folder + "/" + picture), png ? "PNG" : "JPEG", png ? -1 : 85)) {
      *error = "cannot write " + picture;
      return false;
    }
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Page " + std::to_string(i + 1);
    page->m_useCustomSettings = true;
    page->m_backgroundType = CLumivexMenuPage::kImage;
    page->m_imageStretchMode = CLumivexMenuPage::kStretched;
    page->m_imageFile = picture;
    page->FindEvent("On Show")->SetScript("shown = shown + 1");
    writer.m_pages.push_back(std::move(page));
  }
  return writer.Write(folder + "/Lumivex/" + exeName + ".cdd", error);
}

inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

}  // namespace lvx::bench
