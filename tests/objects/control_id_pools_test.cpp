#include <gtest/gtest.h>

#include "objects/UniqueWindowIDMgr.h"

namespace {

TEST(ControlIdPools, DocumentRangesHandOutLowestIdAndRunDryAtTwoHundred) {
  CControlIdPools pools;
  struct Case {
    CUniqueWindowIDMgr* pool;
    int first;
  } cases[] = {{&pools.m_flash, 3000},    {&pools.m_web, 3200},      {&pools.m_video, 3400},
               {&pools.m_listBox, 3600},  {&pools.m_input, 3800},    {&pools.m_comboBox, 4000},
               {&pools.m_progress, 4200}, {&pools.m_tree, 4400},     {&pools.m_radioButton, 4600},
               {&pools.m_richText, 4800}, {&pools.m_checkBox, 5000}, {&pools.m_grid, 5200},
               {&pools.m_pdf, 7000},      {&pools.m_activeX, 5600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(c.pool->Allocate(), c.first);
    for (int i = 1; i < 200; ++i) ASSERT_EQ(c.pool->Allocate(), c.first + i);
    EXPECT_EQ(c.pool->Allocate(), -1);  // the 201st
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
  EXPECT_EQ(pool.Allocate(), 3001);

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
  EXPECT_EQ(pool.Assign(b), 5600);
}

TEST(ControlIdPools, PageChangeResetsOnlyTheTenPoolsBelow5000) {
  CControlIdPools pools;
  std::vector<CUniqueWindowIDMgr*> all = {&pools.m_flash,    &pools.m_web,      &pools.m_video,
                                          &pools.m_listBox,  &pools.m_input,    &pools.m_comboBox,
                                          &pools.m_progress, &pools.m_tree,     &pools.m_radioButton,
                                          &pools.m_richText, &pools.m_checkBox, &pools.m_grid,
                                          &pools.m_pdf};
  for (auto* pool : all) pool->Allocate();
  pools.m_activeX.Assign(reinterpret_cast<CLumivexBaseObject*>(0x10));
  pools.ResetOnPageChange();
  for (auto* pool : all) EXPECT_EQ(pool->GetUsedCount(), pool->GetBaseId() < 5000 ? 0 : 1) << pool->GetBaseId();
  EXPECT_EQ(pools.m_activeX.GetUsedCount(), 1);
}

}  // namespace
