/*
 * Checks how window control ids are handed out per object kind. A pool gives the lowest free id of
 * its range and -1 once the range is used up, and a released id becomes free again. One pool
 * variant also remembers which object holds an id. The set of pools is built from the kind list
 * and looked up by kind code, and a page change empties some pools while others keep their ids.
 */
#include <gtest/gtest.h>

#include <vector>

#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/UniqueWindowIDMgr.h"

namespace {

TEST(ControlIdPools, DocumentRangesHandOutLowestIdAndRunDryAtTwoHundred) {
  CControlIdPools pools;
  struct Case {
    CUniqueWindowIDMgr* pool;
    int first;
  } cases[] = {{pools.ForKind(kKindFlash), 3000},    {pools.ForKind(kKindWeb), 3200},
               {pools.ForKind(kKindVideo), 3400},    {pools.ForKind(kKindListBox), 3600},
               {pools.ForKind(kKindInput), 3800},    {pools.ForKind(kKindComboBox), 4000},
               {pools.ForKind(kKindProgress), 4200}, {pools.ForKind(kKindTree), 4400},
               {pools.ForKind(kKindRadioButton), 4600}, {pools.ForKind(kKindRichText), 4800},
               {pools.ForKind(kKindCheckBox), 5000}, {pools.ForKind(kKindGrid), 5200},
               {pools.ForKind(kKindPDF), 7000},      {pools.ForKind(kKindQuickTime), 5600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    ASSERT_NE(c.pool, nullptr);
    EXPECT_EQ(c.pool->Allocate(), c.first);
    for (int i = 1; i < 200; ++i) ASSERT_EQ(c.pool->Allocate(), c.first + i);
    EXPECT_EQ(c.pool->Allocate(), -1);  // the 201st
    // For the range starting at 3000 this is 3199; the failed request before it has not moved it.
    EXPECT_EQ(c.pool->GetLastId(), c.first + 199);
  }
}

TEST(ControlIdPools, ReleaseGivesBackOnlyIdsOfTheRange) {
  CUniqueWindowIDMgr pool;
  pool.SetRange(3000, 3199);
  EXPECT_EQ(pool.Allocate(), 3000);
  EXPECT_EQ(pool.Allocate(), 3001);
  EXPECT_EQ(pool.Allocate(), 3002);
  pool.Release(3001);
  // The gap at 3001 is filled first, although 3002 is still taken and 3003 was never used.
  EXPECT_EQ(pool.Allocate(), 3001);

  // 3200 and 2999 lie just outside the two ends, and -1 is what a failed Allocate returns, so
  // passing that result back must change nothing.
  for (int foreign : {3200, -1, 2999, 0}) pool.Release(foreign);
  EXPECT_EQ(pool.GetUsedCount(), 3);
  pool.Release(3002);
  pool.Release(3002);  // twice changes nothing more
  EXPECT_EQ(pool.GetUsedCount(), 2);
  EXPECT_EQ(pool.Allocate(), 3002);
  pool.Reset();
  EXPECT_EQ(pool.GetUsedCount(), 0);
  EXPECT_EQ(pool.Allocate(), 3000);
}

TEST(ControlIdPools, FreshPoolHoldsTheSingleIdZero) {
  CUniqueWindowIDMgr pool;
  EXPECT_EQ(pool.Allocate(), 0);
  EXPECT_EQ(pool.Allocate(), -1);
}

TEST(ControlIdPools, ActiveXPoolMapsIdsBackToTheirObjects) {
  CActiveXWindowIDMgr pool;
  pool.SetRange(5600, 5799);
  // These addresses point at no real object, so the pool may only store and return them, never
  // dereference them.
  auto* a = reinterpret_cast<CLumivexBaseObject*>(0x1000);
  auto* b = reinterpret_cast<CLumivexBaseObject*>(0x2000);
  EXPECT_EQ(pool.Assign(nullptr), -1);
  EXPECT_EQ(pool.GetUsedCount(), 0);  // a null object takes no slot
  EXPECT_EQ(pool.Assign(a), 5600);
  EXPECT_EQ(pool.Assign(b), 5601);
  EXPECT_EQ(pool.GetObject(5600), a);
  EXPECT_EQ(pool.GetObject(5601), b);
  EXPECT_EQ(pool.GetObject(5602), nullptr);
  EXPECT_EQ(pool.GetObject(5599), nullptr);
  EXPECT_EQ(pool.GetObject(5800), nullptr);
  pool.Release(5600);
  EXPECT_EQ(pool.GetObject(5600), nullptr);
  // b already holds 5601 and still gets a second id: Assign does not look for an earlier entry of
  // the same object.
  EXPECT_EQ(pool.Assign(b), 5600);
}

TEST(ControlIdPools, PageChangeResetsOnlyTheTenPoolsBelow5000) {
  CControlIdPools pools;
  std::vector<CUniqueWindowIDMgr*> all;
  for (int kind : {kKindFlash, kKindWeb, kKindVideo, kKindListBox, kKindInput, kKindComboBox, kKindProgress,
                   kKindTree, kKindRadioButton, kKindRichText, kKindCheckBox, kKindGrid, kKindPDF})
    all.push_back(pools.ForKind(kind));
  for (auto* pool : all) pool->Allocate();
  pools.ForKind(kKindQuickTime)->Assign(reinterpret_cast<CLumivexBaseObject*>(0x10));
  pools.ResetOnPageChange();
  // The limit itself is kept: the pool based at 5000 still counts 1, while the one at 4800 drops
  // to 0.
  for (auto* pool : all) EXPECT_EQ(pool->GetUsedCount(), pool->GetBaseId() < 5000 ? 0 : 1) << pool->GetBaseId();
  EXPECT_EQ(pools.ForKind(kKindQuickTime)->GetUsedCount(), 1);
}

// Pools come from the kind list: a kind that names a range gets one, the others none. A local
// list: the entered kinds, the button given a range of its own.
TEST(ControlIdPools, AKindsRangeGivesItsPool) {
  std::vector<ObjectKind> local;
  for (const ObjectKind* kind : GetObjectKinds()) local.push_back(*kind);
  // Pointers are taken only after local is complete, since a growing vector would move its
  // elements and leave them dangling.
  std::vector<const ObjectKind*> kinds;
  for (ObjectKind& kind : local) {
    if (kind.code == kKindButton) kind.controlIds = {9000, 9001, true};
    kinds.push_back(&kind);
  }
  CControlIdPools pools(kinds);
  ASSERT_NE(pools.ForKind(kKindButton), nullptr);
  EXPECT_EQ(pools.ForKind(kKindButton)->Allocate(), 9000);
  EXPECT_EQ(pools.ForKind(kKindButton)->Allocate(), 9001);
  EXPECT_EQ(pools.ForKind(kKindButton)->Allocate(), -1);
  pools.ResetOnPageChange();
  // Emptied although its ids lie above 5000, so the reset follows the kind's entry, not the id's
  // size.
  EXPECT_EQ(pools.ForKind(kKindButton)->GetUsedCount(), 0);
  EXPECT_EQ(pools.ForKind(kKindLabel), nullptr);
  EXPECT_EQ(CControlIdPools().ForKind(kKindButton), nullptr);
}

}  // namespace
