/*
 * Checks the pen-up and pen-down sums of small hand-made jobs against distances worked out by
 * hand, each sum including its initial 1.
 */
#include "pathopt/travel.h"

#include <gtest/gtest.h>

#include "job_helpers.h"

namespace talvoren {
namespace {

using test::PA;

TEST(Travel, SumsStartAtOne) {
  const Travel t = measureTravel(test::bufferOf({"ENDE"}));
  EXPECT_EQ(t.penDown, 1);
  EXPECT_EQ(t.penUp, 1);
}

TEST(Travel, MovesCountByThePenAndAMoveBehindAMoveIsPenDown) {
  const Travel t = measureTravel(
      test::bufferOf({"SP1;", "PU;", "DSBitte Fraesteil 0,0 montieren;", "WK;", "PU;", PA(300, 0),
                      "PD;", PA(600, 0), "PU;", PA(30, 30), "PD;", PA(90, 30), "PU;",
                      "DSFraesteil bearbeitung ist beendet;", "SP0;", "ENDE"}));
  EXPECT_EQ(t.penDown, 1 + 300 + 60);
  // The first move counts 300 from the origin. From 600,0 to 30,30 it is sqrt(570^2 + 30^2) =
  // 570.8, rounded to 571.
  EXPECT_EQ(t.penUp, 1 + 300 + 571);

  // The second move follows the first directly: pen down although "PU;" came before.
  const Travel u = measureTravel(test::bufferOf({"PU;", PA(3, 4), PA(6, 8), "ENDE"}));
  EXPECT_EQ(u.penUp, 1 + 5);
  EXPECT_EQ(u.penDown, 1 + 5);
}

TEST(Travel, AnUnreadableMoveAddsNothingAndLosesThePosition) {
  const Travel t = measureTravel(test::bufferOf({"PU;", "PA5;", "PU;", PA(3, 4), "ENDE"}));
  // Had the old position survived, the move to 3,4 would add 5 here.
  EXPECT_EQ(t.penUp, 1);
  EXPECT_EQ(t.penDown, 1);
}

TEST(Travel, WideCoordinatesDoNotOverflow) {
  const Travel t = measureTravel(test::bufferOf(
      {"PU;", "PA-2147483648,-2147483648;", "PA0,0;", "PA-2147483648,-2147483648;", "ENDE"}));
  // One diagonal is 2^31 * sqrt(2), rounded to 3037000500, which already exceeds 32 bits.
  EXPECT_EQ(t.penUp, 1 + 3037000500LL);
  EXPECT_EQ(t.penDown, 1 + 2 * 3037000500LL);
}

}  // namespace
}  // namespace talvoren
