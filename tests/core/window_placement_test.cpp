/*
 * Checks PlaceClearOf for a 400×150 box with an 8-pixel gap. The box is centred when that overlaps
 * no open window, edges that only touch not counting. Otherwise it goes below the lowest window it
 * covers, above that window when there is no room below, or at the work area's bottom when neither
 * fits.
 */
#include "window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorvik {
namespace {

TEST(WindowPlacementTest, CentredUnlessThatCoversAnOpenWindow) {
  struct Case {
    const char* name;
    ScreenRect workArea;
    std::vector<ScreenRect> open;
    ScreenRect placed;
  };
  const ScreenRect screen{0, 0, 1000, 700};
  // Centre (300, 275) is ((1000−400)/2, (700−150)/2); below 455 gives 455+8 = 463; above 200 gives
  // 200−8−150 = 42.
  const Case cases[] = {
      {"nothing open", screen, {}, {300, 275, 700, 425}},
      {"a window aside", screen, {{0, 0, 200, 100}}, {300, 275, 700, 425}},
      {"a window that only touches it", screen, {{300, 425, 700, 500}}, {300, 275, 700, 425}},
      {"a window in the middle", screen, {{295, 255, 705, 455}}, {300, 463, 700, 613}},
      {"below the lowest of several", screen, {{295, 255, 705, 455}, {295, 300, 705, 500}}, {300, 508, 700, 658}},
      {"no room below", screen, {{295, 200, 705, 600}}, {300, 42, 700, 192}},
      {"room on neither side", screen, {{0, 100, 1000, 650}}, {300, 550, 700, 700}},
      {"a work area off the origin", {1000, 40, 2000, 740}, {}, {1300, 315, 1700, 465}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceClearOf(c.workArea, 400, 150, c.open, 8), c.placed) << c.name;
}

}  // namespace
}  // namespace zorvik
