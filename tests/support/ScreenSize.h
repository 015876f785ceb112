#pragma once
// The screen size a test lays out and picks for (a portrait phone's by default); the
// size before it is put back when the test ends. A fixture declares it last, so the
// scene and its systems are built, and gone, as with the size the run had.

#include "engine/core/Screen.h"

namespace pf::test {

class ScreenSize {
  public:
    explicit ScreenSize(int width = 540, int height = 960) : width_(Screen::width), height_(Screen::height) {
        Screen::width = width;
        Screen::height = height;
    }
    ~ScreenSize() {
        Screen::width = width_;
        Screen::height = height_;
    }
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;

  private:
    int width_, height_;
};

}  // namespace pf::test
