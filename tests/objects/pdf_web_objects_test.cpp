// The PDF and Web objects without their engines: their records from bytes assembled field by
// field, their defaults and events, the control ids of their pools (given back when the window
// cannot be made, with the placeholder drawn instead), the setters' codes without a window, and
// the web events' values, which reach Lua as exactly the address given, whatever it holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/UniqueWindowIDMgr.h"
#include "objects/media/PDFObject.h"
#include "objects/media/WebObject.h"
#include "platform/lua/lua.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/objects/object_test_support.h"
#include "script/objects/ObjectKinds.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// A host with the document's pools of control ids.
struct PoolHost : ObjectHostDouble {
  // The member pools is built before this body runs, so the kinds are entered after the pools
  // exist but before a test looks one up through ForKind.
  PoolHost() { EnterObjectKinds(); }
  CControlIdPools* GetControlIdPools() override { return &pools; }
  std::string ResolveProjectPath(const std::string& path) const override { return "/project/" + path; }
  // The number of ids now taken from the pool of this kind; 0 means that every id was given back.
  // The kind must have a pool, as the result of ForKind is used unchecked.
  int Used(int kind) { return pools.ForKind(kind)->GetUsedCount(); }
  CControlIdPools pools;
};

// Joins each event's name and argument signature, as in "On Loaded(string e_URL)", and keeps the
// object's own order, so one comparison covers names, arguments and order.
std::vector<std::string> EventsOf(const CLumivexBaseObject& o) {
  std::vector<std::string> events;
  for (const auto& e : o.GetEvents()) events.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  return events;
}

TEST(PDFObject, RecordFieldsInStoredOrder) {
  // The record names its event class as text, so the class must be registered before the archive
  // can create the event while loading.
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  // The flags are bytes because the record stores them as one byte each. The two rows hold
  // opposite flags, and their offsets, -12 and 2000000000, show that the value is kept as a signed
  // 32-bit number.
  struct Case {
    std::uint8_t scrollbars, toolbar, border;
    const char* file;
    const char* layout;
    const char* page;
    const char* view;
    int offset;
  } cases[] = {
      {0, 1, 0, "Docs\\manual.pdf", "OneColumn", "bookmarks", "ActualSize", -12},
      {1, 0, 1, "", "TwoPageRight", "thumbs", "FitV", 2000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto b = RecordHead(18, "Doc", Rect{5, 6, 305, 406});
    // These fields follow the common head directly. Their order is the stored format, so changing
    // it in the object would make existing records unreadable.
    b.I32(1)
        .Str(c.file)
        .U8(c.scrollbars)
        .U8(c.toolbar)
        .U8(c.border)
        .Str(c.layout)
        .Str(c.page)
        .Str(c.view)
        .I32(c.offset);
    CLumivexPDFObject o;
    LoadRecord(o, b.Bytes());
    EXPECT_EQ(o.GetKind(), 18);
    EXPECT_EQ(o.GetName(), "Doc");
    EXPECT_EQ(o.GetRect(), (Rect{5, 6, 305, 406}));
    EXPECT_EQ(o.GetFile(), c.file);
    EXPECT_EQ(o.GetShowScrollbars(), c.scrollbars != 0);
    EXPECT_EQ(o.GetShowToolbar(), c.toolbar != 0);
    EXPECT_EQ(o.GetShowBorder(), c.border != 0);
    EXPECT_EQ(o.GetLayout(), c.layout);
    EXPECT_EQ(o.GetPageMode(), c.page);
    EXPECT_EQ(o.GetView(), c.view);
    EXPECT_EQ(o.GetViewOffset(), c.offset);
    // Stored again, the record's tail is the same bytes.
    CMemFile out;
    {
      CArchive ar(&out, CArchive::store);
      o.Serialize(ar);
    }
    // The archive was destroyed at the end of the block above, so whatever it still buffered has
    // reached the file before the bytes are taken.
    const std::vector<std::uint8_t> stored = out.GetData();
    ByteBuilder tail;
    tail.I32(1)
        .Str(c.file)
        .U8(c.scrollbars)
        .U8(c.toolbar)
        .U8(c.border)
        .Str(c.layout)
        .Str(c.page)
        .Str(c.view)
        .I32(c.offset);
    // The comparison below steps back from the end by the tail's length, which would run before
    // the beginning if fewer bytes had been stored.
    ASSERT_GE(stored.size(), tail.Bytes().size());
    // Only the end of the record is compared; the common head before it is left out.
    EXPECT_TRUE(std::equal(tail.Bytes().begin(), tail.Bytes().end(), stored.end() - tail.Bytes().size()));
  }

  // An object that was never loaded shows the defaults, and also that a PDF object has no events
  // of its own.
  CLumivexPDFObject fresh;
  EXPECT_EQ(fresh.GetKind(), 18);
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 400, 300}));
  EXPECT_TRUE(fresh.GetShowScrollbars() && fresh.GetShowToolbar() && fresh.GetShowBorder());
  EXPECT_EQ(fresh.GetLayout(), "SinglePage");
  EXPECT_EQ(fresh.GetPageMode(), "none");
  EXPECT_EQ(fresh.GetView(), "FitH");
  EXPECT_EQ(fresh.GetViewOffset(), 0);
  EXPECT_TRUE(EventsOf(fresh).empty());
}

TEST(WebObject, RecordFieldsInStoredOrder) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  auto b = RecordHead(6, "Browser", Rect{0, 0, 640, 480});
  // The last two bytes differ, so border and scroll bars read in the wrong order would show up in
  // the checks below.
  b.I32(1).Str("pages/start.html").I32(7).Str("kept").U8(0).U8(1);
  CLumivexWebObject o;
  LoadRecord(o, b.Bytes());
  EXPECT_EQ(o.GetKind(), 6);
  EXPECT_EQ(o.GetURL(), "pages/start.html");
  // The reserved values carry no meaning here but must survive loading and storing. 7 differs from
  // the default of 1, so a field that was skipped would be noticed.
  EXPECT_EQ(o.m_reservedInt, 7);
  EXPECT_EQ(o.m_reservedText, "kept");
  EXPECT_FALSE(o.GetShowBorder());
  EXPECT_TRUE(o.GetShowScrollbars());
  EXPECT_FALSE(o.IsSilent());  // not stored

  CMemFile out;
  {
    CArchive ar(&out, CArchive::store);
    o.Serialize(ar);
  }
  ByteBuilder tail;
  tail.I32(1).Str("pages/start.html").I32(7).Str("kept").U8(0).U8(1);
  const std::vector<std::uint8_t> stored = out.GetData();
  // As with the PDF record, this keeps the step back from the end within the stored bytes.
  ASSERT_GE(stored.size(), tail.Bytes().size());
  EXPECT_TRUE(std::equal(tail.Bytes().begin(), tail.Bytes().end(), stored.end() - tail.Bytes().size()));

  CLumivexWebObject fresh;
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 400, 300}));
  EXPECT_EQ(fresh.GetURL(), kDefaultWebAddress);
  EXPECT_TRUE(fresh.GetShowBorder() && fresh.GetShowScrollbars());
  EXPECT_EQ(fresh.m_reservedInt, 1);
  EXPECT_EQ(EventsOf(fresh),
            (std::vector<std::string>{"On Navigate(string e_URL)", "On Loaded(string e_URL)"}));
}

// Looks up both kinds by code and by class, and checks the values that other code relies on: the
// library name for scripts, the range of control ids, the paint pass and the factory.
TEST(MediaKinds, DescribeThemselves) {
  EnterObjectKinds();
  struct Case {
    int code;
    const char* library;
    int first, last;
    const CRuntimeClass* cls;
  } cases[] = {{kKindPDF, "PDF", 7000, 7199, RUNTIME_CLASS(CLumivexPDFObject)},
               {kKindWeb, "Web", 3200, 3399, RUNTIME_CLASS(CLumivexWebObject)}};
  for (const Case& c : cases) {
    const ObjectKind* kind = FindObjectKind(c.code);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->archiveClass, c.cls);
    // Comparing pointers shows that both lookups lead to the same entry, not to two that merely
    // look alike.
    EXPECT_EQ(FindObjectKindByClass(c.cls), kind);
    EXPECT_STREQ(FindScriptObjectKind(ProductObjectKinds(), c.code)->library, c.library);
    // The bounds are the first and last id of the pool. Both ends count, so 7000 to 7199 holds 200
    // ids.
    EXPECT_EQ(kind->controlIds.first, c.first);
    EXPECT_EQ(kind->controlIds.last, c.last);
    EXPECT_EQ(kind->paintPass, ObjectPaintPass::kWindowed);
    // Fatal, because the next line calls through this pointer.
    ASSERT_NE(kind->create, nullptr);
    EXPECT_EQ(kind->create()->GetKind(), c.code);
  }
}

// Objects whose window cannot be made, as without their engine.
class FailingPDF : public CLumivexPDFObject {
 protected:
  // Stands in for the step that makes the viewer window. It notes the id it was offered and
  // reports failure, which sends Draw down its path for a window that could not be made.
  bool CreateViewerWindow(CPdfViewerCtrl&, ui::Window*, const Rect&, int controlId,
                          const lvx::media::PdfViewStyle&) override {
    ids.push_back(controlId);
    return false;
  }

 public:
  std::vector<int> ids;
};

class FailingWeb : public CLumivexWebObject {
 protected:
  // The same replacement for the browser window, so both classes can go through one shared check.
  bool CreateBrowserWindow(CWebBrowserCtrl&, ui::Window*, const Rect&, int controlId,
                           const lvx::media::WebViewStyle&) override {
    ids.push_back(controlId);
    return false;
  }

 public:
  std::vector<int> ids;
};

// Every failed draw takes an id and gives it back, and paints the placeholder into the page.
template <typename Failing>
void CheckFailedDraws(int kind) {
  ui::Application::Ensure();
  // Locals are destroyed in reverse order, so the object goes first while its page and host still
  // exist. Keep host and page declared ahead of it.
  PoolHost host;
  HostPage page{&host};
  ui::Window frame;
  ASSERT_TRUE(frame.CreateFrame("page", ui::WS_Visible, Rect{0, 0, 300, 200}));
  Failing o;
  o.SetContainer(&page);
  o.SetRect(Rect{10, 10, 210, 160});
  // One draw could hide an id that was kept; with three, a kept id shows both in the used count
  // and in a higher id on the next draw.
  for (int i = 0; i < 3; ++i) {
    ui::DC dc(300, 200);
    // On a black ground, white pixels can only come from the placeholder, and painting outside the
    // object can be seen.
    dc.FillSolidRect(Rect{0, 0, 300, 200}, RGB(0, 0, 0));
    o.Draw(&frame, &dc, nullptr, 0);
    EXPECT_EQ(host.Used(kind), 0) << "draw " << i;
    EXPECT_EQ(o.GetControlWnd(true), nullptr);
    int light = 0;
    // Samples every fifth pixel of the 200 by 150 box, 40 by 30 or 1200 points in all. More than
    // 100 must be white, which leaves room for other colours in the placeholder.
    for (int y = 10; y < 160; y += 5)
      for (int x = 10; x < 210; x += 5) light += (dc.GetPixel({x, y}) & 0xFFFFFF) == RGB(255, 255, 255);
    EXPECT_GT(light, 100) << "no placeholder in draw " << i;
    // The point lies to the right of and below the object, whose box ends at (210, 160).
    EXPECT_EQ(dc.GetPixel({250, 180}) & 0xFFFFFF, RGB(0, 0, 0)) << "drawn outside the object";
  }
  // The same, lowest id each time: none was kept.
  ASSERT_EQ(o.ids.size(), 3u);
  // For the PDF kind each of the three ids must be 7000, and for the Web kind 3200.
  for (int id : o.ids) EXPECT_EQ(id, FindObjectKind(kind)->controlIds.first);
  // No id and no placeholder on a page window that is gone.
  frame.DestroyWindow();
  // The device context is null as well, so this draw must end before it paints anything.
  o.Draw(&frame, nullptr, nullptr, 0);
  // Still three, so the destroyed window was noticed before an attempt to make a child in it.
  EXPECT_EQ(o.ids.size(), 3u);
  EXPECT_EQ(host.Used(kind), 0);
}

TEST(MediaObjects, AWindowThatCannotBeMadeGivesItsIdBackAndShowsThePlaceholder) {
  {
    SCOPED_TRACE("PDF");
    CheckFailedDraws<FailingPDF>(kKindPDF);
  }
  {
    SCOPED_TRACE("Web");
    CheckFailedDraws<FailingWeb>(kKindWeb);
  }
}

TEST(MediaObjects, HiddenObjectsMakeNoWindow) {
  ui::Application::Ensure();
  PoolHost host;
  HostPage page{&host};
  ui::Window frame;
  ASSERT_TRUE(frame.CreateFrame("page", ui::WS_Visible, Rect{0, 0, 300, 200}));
  FailingPDF pdf;
  FailingWeb web;
  // The base class pointers let both kinds go through the same steps.
  for (CLumivexBaseObject* o : std::initializer_list<CLumivexBaseObject*>{&pdf, &web}) {
    o->SetContainer(&page);
    o->SetVisible(false);
    ui::DC dc(300, 200);
    o->Draw(&frame, &dc, nullptr, 0);
  }
  // No recorded id means that drawing a hidden object did not even try to make its window.
  EXPECT_TRUE(pdf.ids.empty());
  EXPECT_TRUE(web.ids.empty());
  frame.DestroyWindow();
}

// Without a viewer: a setter of the stored value does nothing (false, 0); a new value is stored,
// and only with apply asks for the viewer (8000). Operations answer 8000.
TEST(PDFObject, SettersAndOperationsWithoutAViewer) {
  CLumivexPDFObject o;
  struct Case {
    const char* label;
    // The first argument receives the result code, the second is apply, and the return value tells
    // whether the setter reports a change.
    std::function<bool(int&, bool)> set;
    bool changed;
  };
  // The cases share one object and run in order, each building on the values stored before it. The
  // second counts as a change because layout names are compared with regard to case.
  const Case cases[] = {
      {"layout unchanged", [&](int& r, bool a) { return o.SetLayout("SinglePage", r, a); }, false},
      {"layout other case", [&](int& r, bool a) { return o.SetLayout("singlepage", r, a); }, true},
      {"page mode", [&](int& r, bool a) { return o.SetPageMode("thumbs", r, a); }, true},
      {"toolbar unchanged", [&](int& r, bool a) { return o.SetShowToolbar(true, r, a); }, false},
      {"toolbar", [&](int& r, bool a) { return o.SetShowToolbar(false, r, a); }, true},
      {"scroll bars", [&](int& r, bool a) { return o.SetShowScrollbars(false, r, a); }, true},
      {"border", [&](int& r, bool a) { return o.SetShowBorder(false, r, a); }, true},
      {"file", [&](int& r, bool a) { return o.LoadFile("a.pdf", r, a); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts at -1, so the 0 expected below must have been written by the setter.
    int result = -1;
    // Without apply.
    EXPECT_EQ(c.set(result, false), c.changed);
    EXPECT_EQ(result, 0);
    // The value is now stored: applying it again changes nothing.
    EXPECT_FALSE(c.set(result, true));
    // The result is 0 and not 8000, because an unchanged value never gets as far as asking for the
    // viewer.
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(o.GetLayout(), "singlepage");
  EXPECT_EQ(o.GetPageMode(), "thumbs");
  EXPECT_EQ(o.GetFile(), "a.pdf");
  int result = 0;
  // A new value together with apply is the one case that returns false and yet stores the value,
  // so false alone does not mean that nothing changed.
  EXPECT_FALSE(o.SetLayout("OneColumn", result, true));
  EXPECT_EQ(result, kPdfNoViewer);
  EXPECT_EQ(o.GetLayout(), "OneColumn");  // kept for the viewer to come

  // These two only store their value and report whether it changed; the viewer is asked separately
  // through ApplyView.
  EXPECT_TRUE(o.SetView("Fit"));
  EXPECT_FALSE(o.SetView("Fit"));
  EXPECT_TRUE(o.SetViewOffset(3));
  EXPECT_FALSE(o.SetViewOffset(3));
  const std::function<bool(int&)> operations[] = {
      [&](int& r) { return o.ApplyView(r); },
      [&](int& r) { return o.Navigate(0, r); },
      [&](int& r) { return o.Navigate(6, r); },
      [&](int& r) { return o.GoToPage(2, r); },
      [&](int& r) { return o.SetZoomScroll(150, 0, 0, r); },
      [&](int& r) { return o.PrintWithDialog(r); },
      [&](int& r) { return o.Print(1, -1, true, r); },
      [&](int& r) { return o.SetNamedDest("x", r); },
  };
  for (const auto& operation : operations) {
    int r = 0;
    EXPECT_FALSE(operation(r));
    EXPECT_EQ(r, kPdfNoViewer);
  }
}

// The address reaches the script as a value: quotes, backslashes, line breaks and zero bytes
// cannot end the string or add code.
TEST(WebObject, EventValuesReachLuaAsTheyAre) {
  ObjectHostDouble host;
  HostPage page{&host};
  CLumivexWebObject o;
  o.SetContainer(&page);
  // The quote in the name checks that this is escaped just as the address is.
  o.SetName("W\"eb");
  // The host double only logs scripts, so any text that is not empty will do here; it is never
  // run.
  o.FindEvent("On Navigate")->SetScript("x");
  o.FindEvent("On Loaded")->SetScript("x");
  // The third entry holds a zero byte, at which a plain C string would end, so its length comes
  // from sizeof less the terminator. Its ]] would also close a Lua long string.
  const std::string hostile[] = {
      "http://example.test/a\"b",
      "http://example.test/\";os.exit(3)--",
      std::string("file:///tmp/x\\\n]]\r\n\0tail", sizeof "file:///tmp/x\\\n]]\r\n\0tail" - 1),
      "http://example.test/\xE2\x80\xA8\x7f",
  };
  for (const std::string& url : hostile) {
    host.runs.clear();
    o.OnBrowserBeforeNavigate(url);
    EXPECT_EQ(o.GetURL(), url);  // stored before the script runs
    o.OnBrowserDocumentComplete(url);
    ASSERT_EQ(host.runs.size(), 2u);
    EXPECT_EQ(host.runs[0].owner.event, "On Navigate");
    EXPECT_EQ(host.runs[1].owner.event, "On Loaded");
    for (const auto& run : host.runs) {
      // A new state for each run keeps values left by one event from passing for those of the
      // next.
      lua_State* L = luaL_newstate();
      // Runs the prefix without the event's script and then returns the two variables it is
      // expected to set.
      const std::string chunk = run.prefix + "\nreturn this, e_URL";
      ASSERT_EQ(luaL_loadbuffer(L, chunk.data(), chunk.size(), "event"), LUA_OK) << lua_tostring(L, -1);
      ASSERT_EQ(lua_pcall(L, 0, 2, 0), LUA_OK) << lua_tostring(L, -1);
      size_t n = 0;
      // The length is read along with the pointer, so the comparison goes past a zero byte. The
      // characters belong to the Lua state and must be copied before lua_close.
      const char* value = lua_tolstring(L, -1, &n);
      EXPECT_EQ(std::string(value, n), url);
      EXPECT_STREQ(lua_tostring(L, -2), "W\"eb");
      lua_close(L);
    }
  }
}

// Command 1 drives forward and command 2 back, while another number such as 3 changes neither. The
// rows build on each other: after the second both are true, and the third leaves them so.
TEST(WebObject, CommandStatesAndBorderChanges) {
  CLumivexWebObject o;
  struct Case {
    int command;
    bool enabled, back, forward;
  } cases[] = {{2, true, true, false},
               {1, true, true, true},
               {3, false, true, true},
               {2, false, false, true},
               {1, false, false, false}};
  for (const Case& c : cases) {
    o.OnBrowserCommandState(c.command, c.enabled);
    EXPECT_EQ(o.CanGoBack(), c.back) << c.command;
    EXPECT_EQ(o.CanGoForward(), c.forward) << c.command;
  }
  o.SetSilent(true);
  EXPECT_TRUE(o.IsSilent());
  // Without a browser window the setters still store their values, while LoadHTML below has
  // nothing to load into and returns false.
  o.SetShowBorder(false);
  o.SetShowScrollbars(false);
  EXPECT_FALSE(o.GetShowBorder() || o.GetShowScrollbars());
  EXPECT_FALSE(o.LoadHTML("<p>no browser</p>"));
}

}  // namespace
}  // namespace lvx::test
