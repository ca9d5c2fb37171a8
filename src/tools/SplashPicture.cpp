/*
 * Builds an uncompressed 24-bit BMP image in memory, pixel by pixel. drawSplashBitmap writes the
 * 54-byte header (a 14-byte file header and a 40-byte info header), then asks pixel() for the
 * colour of each point.
 */
#include "SplashPicture.h"

#include <cstdint>

namespace zvit {

namespace {

// Both writers emit little-endian bytes, as the BMP format requires.
void put16(std::string& s, std::uint16_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

void put32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Rgb {
    int r, g, b;
};

Rgb pixel(int x, int y, int w, int h)
{
    // The sheet: a white page with a header band and ruled rows, casting a shadow.
    const int left = w / 2 - 10, right = w - 40, top = 30, bottom = h - 30;
    if (x >= left && x < right && y >= top && y < bottom) {
        if (y < top + 28)
            return {255, 209, 0};  // header band
        // Below the 28-pixel header band, every 18th row is a rule line and every 56th column a
        // light separator.
        if ((y - top - 28) % 18 == 17)
            return {180, 190, 205};
        if ((x - left) % 56 == 55)
            return {210, 215, 225};
        return {255, 255, 255};
    }
    // The shadow is the sheet's rectangle moved 6 pixels right and down; only its uncovered edge
    // shows.
    if (x >= left + 6 && x < right + 6 && y >= top + 6 && y < bottom + 6)
        return {10, 40, 90};
    // Ground: blue, lighter towards the top left.
    const int t = (x * 60) / w + (y * 60) / h;
    return {0 + t / 3, 70 + t / 2, 150 + t / 2};
}

}  // namespace

std::string drawSplashBitmap(int width, int height)
{
    // Rows are padded to a multiple of 4 bytes: a width of 414 gives 1242 bytes, rounded up to
    // 1244.
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t pixels = static_cast<std::uint32_t>(rowBytes * height);
    std::string bmp;
    bmp.reserve(54 + pixels);
    bmp += "BM";
    put32(bmp, 54 + pixels);
    put32(bmp, 0);
    put32(bmp, 54);
    put32(bmp, 40);
    put32(bmp, static_cast<std::uint32_t>(width));
    put32(bmp, static_cast<std::uint32_t>(height));
    put16(bmp, 1);
    put16(bmp, 24);
    put32(bmp, 0);
    put32(bmp, pixels);
    // 2835 dots per metre is about 72 dots per inch.
    put32(bmp, 2835);
    put32(bmp, 2835);
    put32(bmp, 0);
    put32(bmp, 0);
    // A positive height means the rows are stored bottom-up. Each pixel is written in blue, green,
    // red order.
    for (int row = height - 1; row >= 0; --row) {  // bottom-up
        int written = 0;
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, row, width, height);
            bmp += static_cast<char>(c.b);
            bmp += static_cast<char>(c.g);
            bmp += static_cast<char>(c.r);
            written += 3;
        }
        for (; written < rowBytes; ++written)
            bmp += '\0';
    }
    return bmp;
}

}  // namespace zvit
