#include <gtest/gtest.h>

#include "rules/position.h"

namespace velmarik {
namespace {

TEST(MoveRecord, IsFiveBytes) { EXPECT_EQ(sizeof(Move), 5u); }

}  // namespace
}  // namespace velmarik
