#pragma once
// Short descriptions of a document's runs and paragraphs, so that RTF tests compare what they
// expect in one line per run.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/richtext/rtf_document.h"

namespace lvx::test {

// The look of a run: "b i u s sup sub caps scaps v" for the effects set, "ul=N" for other
// underlines, "fs=N" for a size other than 12 points, "f=Name", "cf=RRGGBB", "bg=RRGGBB",
// "link=target".
// With `effectiveFont` a run without a font of its own shows the default font.
inline std::string Look(const ui::rtf::Document& doc, const ui::rtf::CharFormat& f, bool effectiveFont = false) {
  using namespace ui::rtf;
  std::string s;
  auto add = [&](const std::string& part) {
    if (!s.empty()) s += ' ';
    s += part;
  };
  auto hex = [](Colour c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return std::string(buf);
  };
  if (f.Has(kBold)) add("b");
  if (f.Has(kItalic)) add("i");
  if (f.underline == kUnderlineSingle) add("u");
  else if (f.underline != kUnderlineNone) add("ul=" + std::to_string(f.underline));
  if (f.Has(kStrike)) add("s");
  if (f.Has(kSuperscript)) add("sup");
  if (f.Has(kSubscript)) add("sub");
  if (f.Has(kAllCaps)) add("caps");
  if (f.Has(kSmallCaps)) add("scaps");
  if (f.Has(kHidden)) add("v");
  if (f.size != 24) add("fs=" + std::to_string(f.size));
  if (f.font >= 0 || (effectiveFont && !doc.FaceOf(f).empty())) add("f=" + doc.FaceOf(f));
  if (!f.autoColour) add("cf=" + hex(f.colour));
  if (!f.autoBackground) add("bg=" + hex(f.background));
  if (f.link >= 0 && static_cast<std::size_t>(f.link) < doc.links.size())
    add("link=" + doc.links[static_cast<std::size_t>(f.link)]);
  return s;
}

using RunList = std::vector<std::pair<std::string, std::string>>;  // text, look

// Every run of the document in order; a paragraph end is the pair {"\n", ""}.
inline RunList Runs(const ui::rtf::Document& doc, bool effectiveFont = false) {
  RunList out;
  for (std::size_t p = 0; p < doc.paragraphs.size(); ++p) {
    if (p > 0) out.emplace_back("\n", "");
    for (const auto& r : doc.paragraphs[p].runs) out.emplace_back(r.text, Look(doc, r.format, effectiveFont));
  }
  return out;
}

// The same with adjacent runs of one look joined, for documents whose writer splits runs
// where the look does not change (word processors do, around their own style changes). Only
// the visible look counts here.
inline RunList JoinedRuns(const ui::rtf::Document& doc, bool effectiveFont = false) {
  RunList out;
  for (auto& run : Runs(doc, effectiveFont)) {
    if (!out.empty() && out.back().second == run.second && run.first != "\n" && out.back().first != "\n")
      out.back().first += run.first;
    else
      out.push_back(std::move(run));
  }
  return out;
}

}  // namespace lvx::test
