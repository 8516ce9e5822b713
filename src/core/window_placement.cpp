/*
 * Centres a window across the work area, then tries, in turn, centred down it, just below all the
 * rectangles to keep clear of, just above them, and finally as low as the area allows.
 */
#include "window_placement.h"

#include <algorithm>

namespace zorvik {
namespace {

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  // Strict comparisons, so rectangles that only share an edge do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

ScreenRect PlaceClearOf(const ScreenRect& workArea, int width, int height, const std::vector<ScreenRect>& keepClearOf,
                        int gap) {
  const int left = workArea.left + (workArea.right - workArea.left - width) / 2;
  const auto at = [&](int top) { return ScreenRect{left, top, left + width, top + height}; };
  const ScreenRect centred = at(workArea.top + (workArea.bottom - workArea.top - height) / 2);
  if (std::none_of(keepClearOf.begin(), keepClearOf.end(),
                   [&](const ScreenRect& other) { return Overlap(centred, other); }))
    return centred;
  // Reached only when some rectangle overlapped, so the list has a front.
  int highest = keepClearOf.front().top, lowest = keepClearOf.front().bottom;
  for (const ScreenRect& other : keepClearOf) {
    highest = std::min(highest, other.top);
    lowest = std::max(lowest, other.bottom);
  }
  if (lowest + gap + height <= workArea.bottom) return at(lowest + gap);
  if (highest - gap - height >= workArea.top) return at(highest - gap - height);
  // Area 0 to 1000, height 300, others spanning 200 to 700, gap 10: below needs 1010, above gives
  // -110, so the top is 700.
  return at(std::max(workArea.top, workArea.bottom - height));
}

}  // namespace zorvik
