// Where a window of the program goes on the screen: in the middle, unless
// that would hide one of its windows already open there.
#pragma once

#include <vector>

namespace zorvik {

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The frame of a `width` × `height` window on `workArea`, centred across.
// Down the area it is centred too, unless that covers one of `keepClearOf`;
// then it goes `gap` below all of those, or above them when there is no
// room below, or as low as the area allows when there is room on neither
// side.
ScreenRect PlaceClearOf(const ScreenRect& workArea, int width, int height, const std::vector<ScreenRect>& keepClearOf,
                        int gap);

}  // namespace zorvik
