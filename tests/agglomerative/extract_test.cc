// SPDX-License-Identifier: MIT
#include "agglomerative/extract.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how a tree of merge records is flattened into its left-to-right leaf order. In a record,
// a negative member -n stands for leaf n, a positive one names an earlier record, and zero adds
// nothing. Each case runs into a prefilled buffer with spare slots, so writes just past the
// expected leaves show up; a separate test supplies its own stack.
struct ExtractCase {
  const char* name;
  std::vector<Link> records;  // records[0] is the unused record 0
  int root;
  std::vector<int> order;
};

class ExtractTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractTest, WritesDepthFirstLeafOrder) {
  ExtractCase c = GetParam();
  std::vector<int> order(c.order.size() + 2, -99);
  Extract(c.records.data(), order.data(), c.root);
  for (size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(order[i], c.order[i]) << "slot " << i;
  EXPECT_EQ(order[c.order.size()], -99) << "wrote past the leaves of the root";
}

// Nested, traced from record 3: leaf 2, then record 2 gives leaf 1, then record 1 gives 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Trees, ExtractTest,
    testing::Values(ExtractCase{"AglExampleRows", {{0, 0}, {-1, -3}, {-2, 1}}, 2, {2, 1, 3}},
                    ExtractCase{"OneMerge", {{0, 0}, {-2, -1}}, 1, {2, 1}},
                    ExtractCase{"Chain", {{0, 0}, {-1, -2}, {1, -3}, {2, -4}}, 3, {1, 2, 3, 4}},
                    ExtractCase{"TwoPairs", {{0, 0}, {-1, -2}, {-3, -4}, {1, 2}}, 3, {1, 2, 3, 4}},
                    ExtractCase{
                        "TwoPairsSwapped", {{0, 0}, {-1, -2}, {-3, -4}, {2, 1}}, 3, {3, 4, 1, 2}},
                    ExtractCase{"Nested", {{0, 0}, {-3, -4}, {-1, 1}, {-2, 2}}, 3, {2, 1, 3, 4}},
                    ExtractCase{"ZeroMemberAddsNoLeaf", {{0, 0}, {0, -2}}, 1, {2}},
                    ExtractCase{"SubtreeOnly", {{0, 0}, {-1, -2}, {-3, 1}}, 1, {1, 2}}),
    [](const testing::TestParamInfo<ExtractCase>& info) { return info.param.name; });

TEST(ExtractWithStackTest, ReservedStackIsNotReallocated) {
  std::vector<Link> records = {{0, 0}, {-1, -2}, {1, -3}, {2, -4}};
  std::vector<int> stack;
  stack.reserve(5);
  const int* before = stack.data();
  int order[4];
  heatclust::ExtractWithStack(records.data(), order, 3, stack);
  // A vector that outgrows its capacity moves its buffer, so an unchanged pointer shows five slots
  // sufficed.
  EXPECT_EQ(stack.data(), before);
  EXPECT_EQ(order[3], 4);
}

}  // namespace
