#pragma once

#include <string>

namespace zvit {

// The about window's picture, drawn rather than stored: a 24-bit Windows bitmap of
// a form sheet with ruled rows on a blue ground.
std::string drawSplashBitmap(int width, int height);

}  // namespace zvit
