// How a dialog control follows a change of the dialog's client size: each
// edge either stays, moves by the full change, or by a fraction of it.
#pragma once

#include "shared/geometry.h"

namespace kvarnel {

// One two-bit field per edge: 1 moves the edge by the full change, 2 by the
// change times the edge's factor; 0 and 3 leave it.
constexpr unsigned ANCHOR_LEFT = 0x1;
constexpr unsigned ANCHOR_LEFT_SCALED = 0x2;
constexpr unsigned ANCHOR_RIGHT = 0x4;
constexpr unsigned ANCHOR_RIGHT_SCALED = 0x8;
constexpr unsigned ANCHOR_TOP = 0x10;
constexpr unsigned ANCHOR_TOP_SCALED = 0x20;
constexpr unsigned ANCHOR_BOTTOM = 0x40;
constexpr unsigned ANCHOR_BOTTOM_SCALED = 0x80;

struct AnchorFactors {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
};

// The move of one edge for `field` (the edge's two bits shifted down).
int edgeMove(unsigned field, int change, float factor);
// The rectangle of a control whose initial rectangle was `initial`, after
// the client grew by dx, dy since then.
PixelRect placeRect(const PixelRect& initial, unsigned flags, const AnchorFactors& factors,
                     int dx, int dy);

struct ControlAnchor {
  int id;
  unsigned flags;
  AnchorFactors factors;
};

// The calendar's controls in the order they are registered: the grid
// stretches, "<<" stays left, the middle three stay centred, ">>" right.
constexpr int CALENDAR_CONTROL_COUNT = 6;
extern const ControlAnchor CALENDAR_ANCHORS[CALENDAR_CONTROL_COUNT];

}  // namespace kvarnel
