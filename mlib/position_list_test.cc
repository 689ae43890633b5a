/*
 * Checks PositionList against a std::vector that receives the same pushes and erases, the vector
 * serving as the expected answer. Each change goes to both, and then sizes, returned values,
 * single positions and whole traversals are compared. The cases cover chosen positions in a small
 * list, long random mixes of operations, and a list emptied and refilled.
 */
#include "mlib/position_list.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace mlib {
namespace {

constexpr std::size_t kBlock = PositionList<int>::kBlock;

// Reads through forEach, which walks block by block, so it checks a different path from at(),
// which locates each position anew.
std::vector<int> valuesOf(const PositionList<int>& list) {
  std::vector<int> values;
  list.forEach(0, [&](int v) { values.push_back(v); });
  return values;
}

TEST(PositionList, KeepsOrderThroughErasesAtTheBlockEdges) {
  PositionList<int> list;
  std::vector<int> reference;
  // 197 values: three full blocks of 64 and 5 in the last, uncounted block.
  for (int i = 0; i < static_cast<int>(3 * kBlock + 5); ++i) {
    list.push_back(i);
    reference.push_back(i);
  }
  // The first and last value of a block, of the last block, and the very last.
  struct Erase {
    std::size_t position;
    bool fromTheEnd;
  } erases[] = {{kBlock - 1, false},     {kBlock, false}, {0, false},
                {2 * kBlock - 2, false}, {1, true},       {6, true}};
  for (const Erase& e : erases) {
    // Counted back from the current size, which shrinks with each erase: with 193 values left, 1
    // means index 192, the last value.
    const std::size_t at = e.fromTheEnd ? reference.size() - e.position : e.position;
    EXPECT_EQ(list.erase(at), reference[at]) << at;
    reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
  }
  ASSERT_EQ(list.size(), reference.size());
  for (std::size_t i = 0; i < reference.size(); ++i) ASSERT_EQ(list.at(i), reference[i]) << i;
  EXPECT_EQ(valuesOf(list), reference);
}

TEST(PositionList, AgreesWithAVectorThroughLongRandomSequences) {
  struct Shape {
    const char* name;
    int steps;
    // Relative weights: "growing" pushes 6 times in 9 and erases 3 in 9, so it ends near 66,667
    // values.
    int push, eraseFront, eraseBack, eraseAnywhere;
  } shapes[] = {
      {"growing", 200000, 6, 1, 1, 1},
      {"draining from the front", 200000, 3, 4, 0, 0},
      {"draining anywhere", 200000, 3, 0, 0, 4},
      {"kept small", 200000, 1, 1, 0, 1},
      {"at the back", 100000, 1, 0, 1, 0},
      // In at the back and out at the front, as a queue, now and then elsewhere:
      // the first block empties again and again while the list stays long.
      {"a queue", 200000, 4, 4, 0, 1},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 random(12345);
    const std::vector<int> weights = {shape.push, shape.eraseFront, shape.eraseBack,
                                      shape.eraseAnywhere};
    std::discrete_distribution<int> kind(weights.begin(), weights.end());
    PositionList<int> list;
    std::vector<int> reference;
    for (int step = 0; step < shape.steps; ++step) {
      SCOPED_TRACE(step);
      const int op = kind(random);
      // An empty list gets a push whatever was drawn, since erase() requires a valid index.
      if (op == 0 || reference.empty()) {
        list.push_back(step);
        reference.push_back(step);
      } else {
        const std::size_t at = op == 1   ? 0
                               : op == 2 ? reference.size() - 1
                                         : random() % reference.size();
        ASSERT_EQ(list.erase(at), reference[at]);
        reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
      }
      ASSERT_EQ(list.size(), reference.size());
      if (!reference.empty()) {
        const std::size_t at = random() % reference.size();
        ASSERT_EQ(list.at(at), reference[at]) << at;
        // The two ends take the branches of locate() that skip the tree.
        ASSERT_EQ(list.at(0), reference.front());
        ASSERT_EQ(list.at(reference.size() - 1), reference.back());
      }
      if (step % 10000 == 0) {
        ASSERT_EQ(valuesOf(list), reference);
        const std::size_t from = reference.size() / 3;
        std::vector<int> tail;
        list.forEach(from, [&](int v) { tail.push_back(v); });
        ASSERT_EQ(tail, std::vector<int>(reference.begin() + static_cast<std::ptrdiff_t>(from),
                                         reference.end()));
      }
    }
    EXPECT_EQ(valuesOf(list), reference);
  }
}

TEST(PositionList, EmptiedListTakesValuesAgain) {
  PositionList<int> list;
  for (int round = 0; round < 3; ++round) {
    // These fill ten blocks, but under 64 values at most four may remain, so draining must pass
    // through repack().
    for (int i = 0; i < static_cast<int>(10 * kBlock); ++i) list.push_back(i);
    while (list.size() > 0) list.erase(list.size() / 2);
    list.forEach(0, [](int) { ADD_FAILURE() << "a value left in an empty list"; });
  }
  // Any blocks left over hold nothing, so position 0 must resolve to the last block.
  list.push_back(7);
  EXPECT_EQ(list.at(0), 7);
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace mlib
