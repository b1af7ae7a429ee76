#include "calendar/resizer_win.h"

namespace kvarnel {

namespace {

constexpr int DEFERRED_WINDOWS = 20;

// Only 0 by 0 counts as not yet captured; a rectangle with one zero side is kept.
bool isEmpty(const PixelRect& rect) {
  return rect.right - rect.left == 0 && rect.bottom - rect.top == 0;
}

bool clientSize(HWND window, int& width, int& height) {
  RECT client;
  if (!GetClientRect(window, &client)) return false;
  width = client.right - client.left;
  height = client.bottom - client.top;
  return true;
}

}  // namespace

Resizer::~Resizer() = default;

void Resizer::registerControl(int id, unsigned flags, float leftFactor, float rightFactor,
                                float topFactor, float bottomFactor) {
  for (const Entry& entry : entries_) {
    if (entry.id == id) return;
  }
  Entry entry{id, {}, flags, {leftFactor, rightFactor, topFactor, bottomFactor}};
  if (window_) controlRect(id, entry.initial);
  entries_.push_back(entry);
}

// The control's window rectangle in the client coordinates of the dialog.
bool Resizer::controlRect(int id, PixelRect& rect) const {
  HWND control = GetDlgItem(window_, id);
  if (!control) return false;
  RECT r;
  if (!GetWindowRect(control, &r)) return false;
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
  rect = {r.left, r.top, r.right, r.bottom};
  return true;
}

void Resizer::layout(int width, int height, HWND window) {
  // A dialog made anew after the old one was destroyed starts a new layout:
  // the rectangles of the old one say nothing about it.
  if (window && window_ && window != window_ && !IsWindow(window_)) {
    window_ = nullptr;
    initialWidth_ = initialHeight_ = 0;
    for (Entry& entry : entries_) entry.initial = {};
  }
  if (window && !window_) {
    window_ = window;
    if (width == 0 && height == 0) clientSize(window_, width, height);
  }
  if (!window_) return;

  if (initialWidth_ == 0 && initialHeight_ == 0 && width != 0 && height != 0) {
    initialWidth_ = width;
    initialHeight_ = height;
    for (Entry& entry : entries_) controlRect(entry.id, entry.initial);
    return;
  }

  if (width == 0 && height == 0 && !clientSize(window_, width, height)) return;
  currentWidth_ = width;
  currentHeight_ = height;
  HDWP batch = BeginDeferWindowPos(DEFERRED_WINDOWS);
  for (Entry& entry : entries_) place(entry, batch);
  if (batch) EndDeferWindowPos(batch);
}

void Resizer::place(Entry& entry, HDWP& batch) {
  HWND control = GetDlgItem(window_, entry.id);
  if (!control) return;
  if (isEmpty(entry.initial)) controlRect(entry.id, entry.initial);
  PixelRect placed = placeRect(entry.initial, entry.flags, entry.factors,
                                currentWidth_ - initialWidth_, currentHeight_ - initialHeight_);
  PixelRect present;
  if (controlRect(entry.id, present) && present == placed) return;
  // A failed DeferWindowPos has already dropped the batch; the controls that
  // remain are then moved one by one.
  if (batch) {
    batch = DeferWindowPos(batch, control, nullptr, placed.left, placed.top,
                           placed.right - placed.left, placed.bottom - placed.top, SWP_NOZORDER);
  }
  if (!batch) {
    SetWindowPos(control, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER);
  }
}

}  // namespace kvarnel
