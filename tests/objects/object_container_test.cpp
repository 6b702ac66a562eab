// The container's deletion rule and its walks: an object deleted while an event of the
// container runs leaves the list at once and is destroyed when the outermost event returns;
// walks skip what left and do not meet what came.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectContainer.h"

using lvx::base::Rect;
using lvx::base::Size;

namespace {

std::string g_destroyed;

class Counted : public CLumivexBaseObject {
 public:
  explicit Counted(const std::string& name) { SetName(name); }
  ~Counted() override { g_destroyed += GetName() + ";"; }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
};

class NamedContainer : public CObjectContainer {
 public:
  const std::string& GetContainerName() const override { return m_name; }
  std::string m_name = "Page1";
};

// A host whose script road runs a callback in place of a script.
struct CallbackHost : IObjectHost {
  std::function<void()> onRun;
  Size GetProjectPageSize() const override { return {800, 600}; }
  std::optional<Size> GetViewClientSize() const override { return {}; }
  std::optional<Size> GetOpenDialogSize() const override { return {}; }
  std::optional<Size> GetScriptOwnerClientSize() const override { return {}; }
  int RunScript(const std::string&, const ChunkOwner&, const std::string&) override {
    if (onRun) onRun();
    return 0;
  }
  bool InvalidateCurrentContainer(const Rect&) override { return false; }
};

class ObjectContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_destroyed.clear(); }
  CLumivexBaseObject* Add(const std::string& name) { return c.AddObject(std::make_unique<Counted>(name)); }
  std::string Names() {
    std::string s;
    for (CLumivexBaseObject* o : c.GetObjectSnapshot()) s += o->GetName() + ",";
    return s;
  }
  NamedContainer c;
};

TEST_F(ObjectContainerTest, DeletionWaitsForTheOutermostDispatch) {
  CLumivexBaseObject* a = Add("A");
  Add("B");
  EXPECT_EQ(a->GetContainer(), &c);
  c.BeginObjectDispatch();
  c.BeginObjectDispatch();
  ASSERT_TRUE(c.RemoveObject(a));
  EXPECT_FALSE(c.HoldsObject(a));
  EXPECT_EQ(Names(), "B,");
  EXPECT_EQ(c.GetPendingDeletionCount(), 1u);
  EXPECT_EQ(a->GetName(), "A");  // still alive
  EXPECT_FALSE(c.RemoveObject(a));  // not in the list any more
  c.EndObjectDispatch();
  EXPECT_EQ(g_destroyed, "");
  c.EndObjectDispatch();
  EXPECT_EQ(g_destroyed, "A;");
  EXPECT_EQ(c.GetPendingDeletionCount(), 0u);
  EXPECT_FALSE(c.IsDispatching());

  // Outside any dispatch the object goes at once; clearing follows the same rule.
  ASSERT_TRUE(c.RemoveObject(c.GetObjectAt(0)));
  EXPECT_EQ(g_destroyed, "A;B;");
  Add("C");
  {
    CObjectDispatchScope scope(&c);
    c.ClearObjects();
    EXPECT_EQ(c.GetObjectCount(), 0u);
    EXPECT_EQ(g_destroyed, "A;B;");
  }
  EXPECT_EQ(g_destroyed, "A;B;C;");
}

TEST_F(ObjectContainerTest, WalksSkipWhatLeftAndMissWhatCame) {
  Add("A");
  Add("B");
  CLumivexBaseObject* c3 = Add("C");
  std::string seen;
  c.ForEachObject(
      [&](CLumivexBaseObject& o) {
        seen += o.GetName() + ";";
        if (o.GetName() == "C") {
          c.RemoveObject(c.GetObjectAt(0));  // A, still ahead of the walk
          c.RemoveObject(c3);                // the object being visited
          Add("D");
        }
        return true;
      },
      true);
  EXPECT_EQ(seen, "C;B;");
  EXPECT_EQ(g_destroyed, "A;C;");  // once the walk was over
  EXPECT_EQ(Names(), "B,D,");
  // Identities find objects again; addresses of gone objects find nothing.
  CLumivexBaseObject* d = c.GetObjectAt(1);
  EXPECT_EQ(c.FindObjectById(d->GetObjectId()), d);
  EXPECT_EQ(c.FindObjectById(0), nullptr);
  EXPECT_NE(c.GetObjectAt(0)->GetObjectId(), d->GetObjectId());
}

TEST_F(ObjectContainerTest, AnObjectEventIsADispatchOfItsContainer) {
  CallbackHost host;
  c.SetObjectHost(&host);
  CLumivexBaseObject* a = Add("A");
  a->GetEvents().push_back(std::make_unique<CKTEvent>("On Click", "x = 1", ""));
  host.onRun = [&] {
    EXPECT_TRUE(c.IsDispatching());
    c.RemoveObject(a);
    EXPECT_EQ(g_destroyed, "");
  };
  a->FireEvent("On Click", ThisPrefix("A"));
  EXPECT_EQ(g_destroyed, "A;");
  EXPECT_FALSE(c.IsDispatching());
  c.SetObjectHost(nullptr);
}

}  // namespace
