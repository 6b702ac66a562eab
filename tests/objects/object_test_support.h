#pragma once
// What the tests of the object kinds share: a host double without windows that logs the scripts,
// sounds, cursors and hover refreshes it is asked for, and the common record head assembled
// field by field.

#include <optional>
#include <string>
#include <vector>

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectContainer.h"
#include "platform/serial/archive.h"
#include "tests/support/ByteBuilder.h"

namespace lvx::test {

struct ObjectHostDouble : IObjectHost {
  lvx::base::Size page{790, 545};
  std::optional<lvx::base::Size> view = lvx::base::Size{790, 545};
  std::string container = "Page1";
  std::string pluginFolder;
  bool rtl = false;
  struct Run {
    std::string script, chunk, prefix;
    ChunkOwner owner;
  };
  std::vector<Run> runs;
  std::string highlightSound, clickSound;
  std::vector<std::string> played;
  std::vector<int> cursors;
  int refreshes = 0;
  // Set while a test paints: a script run then is a fault.
  bool painting = false;
  int scriptsDuringPaint = 0;

  lvx::base::Size GetProjectPageSize() const override { return page; }
  std::optional<lvx::base::Size> GetViewClientSize() const override { return view; }
  std::optional<lvx::base::Size> GetOpenDialogSize() const override { return std::nullopt; }
  std::optional<lvx::base::Size> GetScriptOwnerClientSize() const override { return view; }
  int RunScript(const std::string& s, const ChunkOwner& o, const std::string& p) override {
    if (painting) ++scriptsDuringPaint;
    runs.push_back({s, o.ChunkName(), p, o});
    return 0;
  }
  bool InvalidateCurrentContainer(const lvx::base::Rect&) override { return true; }
  std::string GetStandardSound(bool click) const override { return click ? clickSound : highlightSound; }
  void PlayObjectSound(const std::string& path) override { played.push_back(path); }
  void SetObjectCursor(ui::Window*, int type) override { cursors.push_back(type); }
  void RefreshHoverState() override { ++refreshes; }
  bool IsRightToLeft() const override { return rtl; }
  std::string GetPluginFolder() const override { return pluginFolder; }
  // The chunk names of the scripts run, joined by ";".
  std::string Chunks() const {
    std::string s;
    for (const auto& r : runs) s += r.chunk + ";";
    return s;
  }
};

// A page of a host: the objects that join it reach the host through it, and only so.
struct HostPage : IObjectContainer {
  explicit HostPage(IObjectHost* h, std::string n = "Page1") : host(h), name(std::move(n)) {}
  IObjectHost* host;
  std::string name;
  const std::string& GetContainerName() const override { return name; }
  IObjectHost* GetObjectHost() const override { return host; }
};

// The common head of an object record: version 1, kind, name, rectangle, tooltip "tip", cursor
// 1, reserved 7, visible, reserved 8, enabled, reserved 9 10 11, tab index 4, anchors; then the
// event list with one event "On Click" whose script is `script`.
inline ByteBuilder RecordHead(std::int32_t kind, std::string_view name, lvx::base::Rect r, bool visible = true,
                              bool enabled = true, std::string_view script = "x = 1") {
  ByteBuilder b;
  b.I32(1).I32(kind).Str(name);
  b.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
  b.Str("tip").I32(1).I32(7).I32(visible ? 1 : 0).I32(8).I32(enabled ? 1 : 0).I32(9).I32(10).I32(11).I32(4).I32(0);
  b.U16(1);
  b.NewClass("CKTEvent").I32(1).Str("").Str("On Click").Str(script);
  return b;
}

// A font record: version 1, height, weight, italic, underline, strikeout, charset, face,
// antialias.
inline ByteBuilder& FontRecord(ByteBuilder& b, int height, int weight, std::string_view face) {
  return b.I32(1).I32(height).I32(weight).U8(1).U8(0).U8(1).U8(0).Str(face).I32(0);
}

inline void LoadRecord(CObject& object, const std::vector<std::uint8_t>& bytes) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
}

}  // namespace lvx::test
