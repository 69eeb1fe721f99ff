// Draws vellorin.ico: a folder with a rename arrow across it, at 16, 32, 48
// and 64 pixels, 32 bits per pixel. Built and run on the build machine;
// usage: make_icon out.ico
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Colour {
    float r, g, b;
};

// Premultiplied RGBA, 0..1.
struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
};

// Signed distances in the unit square (y down): negative inside.
float roundedBox(float x, float y, float left, float top, float right, float bottom, float radius) {
    float cx = (left + right) / 2, cy = (top + bottom) / 2;
    float qx = std::fabs(x - cx) - ((right - left) / 2 - radius);
    float qy = std::fabs(y - cy) - ((bottom - top) / 2 - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // Outside, the positive parts give the distance to the nearest edge or corner arc; inside, the
    // larger of qx and qy is the depth to the nearest side. Subtracting radius puts zero on the
    // rounded outline.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Convex polygon, corners clockwise on screen; mitred rather than exact
// outside the corners, which is what an outline wants anyway.
float convex(float x, float y, const float (*corners)[2], int count) {
    // Each edge gives the signed distance to its line, and the largest wins: for the head's edge
    // from (0.54, 0.84) to (0.54, 0.42), the point (0.70, 0.63) gives -0.16, which is inside.
    float d = -1e9f;
    for (int i = 0; i < count; ++i) {
        const float* p = corners[i];
        const float* q = corners[(i + 1) % count];
        float ex = q[0] - p[0], ey = q[1] - p[1];
        float len = std::hypot(ex, ey);
        // Outward normal of a clockwise (y down) edge.
        d = std::max(d, ((x - p[0]) * -ey + (y - p[1]) * ex) / -len);
    }
    return d;
}

float folderBack(float x, float y) {
    // The min of two distances is their union: the body and a tab at its top left.
    return std::min(roundedBox(x, y, 0.05f, 0.18f, 0.95f, 0.88f, 0.07f),
                    roundedBox(x, y, 0.05f, 0.10f, 0.44f, 0.28f, 0.06f));
}

// The front starts lower than the back, at 0.32, so the back's top strip and tab stay visible.
float folderFront(float x, float y) { return roundedBox(x, y, 0.05f, 0.32f, 0.95f, 0.88f, 0.07f); }

float arrow(float x, float y) {
    static const float head[3][2] = {{0.54f, 0.42f}, {0.86f, 0.63f}, {0.54f, 0.84f}};
    float shaft = roundedBox(x, y, 0.18f, 0.56f, 0.58f, 0.70f, 0.02f);
    return std::min(shaft, convex(x, y, head, 3));
}

class Canvas {
public:
    explicit Canvas(int size) : size_(size), pixels_(size * size) {}

    // Paints where distance(x, y) < grow (in pixels), 8x8 samples a pixel;
    // shade(y) gives the colour down the image.
    template <typename Shape, typename Shade>
    void paint(Shape distance, float growPixels, Shade shade) {
        const int n = 8;
        // Converts pixels into unit-square units: 1 pixel at size 32 is 1/32 = 0.03125, the margin
        // by which the shape is widened.
        float grow = growPixels / size_;
        for (int py = 0; py < size_; ++py) {
            for (int px = 0; px < size_; ++px) {
                int inside = 0;
                for (int sy = 0; sy < n; ++sy) {
                    for (int sx = 0; sx < n; ++sx) {
                        float x = (px + (sx + 0.5f) / n) / size_;
                        float y = (py + (sy + 0.5f) / n) / size_;
                        if (distance(x, y) < grow) ++inside;
                    }
                }
                if (inside == 0) continue;
                // There are 64 samples a pixel, so 16 samples inside give a coverage of 0.25.
                float cover = float(inside) / (n * n);
                Colour c = shade((py + 0.5f) / size_);
                Pixel& p = pixels_[py * size_ + px];
                // Premultiplied over: the new colour at alpha cover goes on top of earlier paint,
                // so the order of paint calls is the stacking order.
                p.r = c.r * cover + p.r * (1 - cover);
                p.g = c.g * cover + p.g * (1 - cover);
                p.b = c.b * cover + p.b * (1 - cover);
                p.a = cover + p.a * (1 - cover);
            }
        }
    }

    // BITMAPINFOHEADER, bottom-up BGRA rows, then the AND mask (set where
    // nothing was painted).
    std::vector<uint8_t> dib() const {
        std::vector<uint8_t> out;
        auto put32 = [&out](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
        };
        auto put16 = [&out](uint16_t v) {
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
        };
        // The mask uses one bit a pixel, padded to whole 32-bit words: 16 or 32 pixels take 4
        // bytes, 48 or 64 take 8.
        int maskRow = (size_ + 31) / 32 * 4;
        put32(40);
        put32(size_);
        put32(size_ * 2);  // colour rows and mask rows
        put16(1);
        put16(32);
        put32(0);  // BI_RGB
        // At size 16 this is 16 * 16 * 4 + 4 * 16 = 1088 bytes.
        put32(size_ * size_ * 4 + maskRow * size_);
        for (int i = 0; i < 4; ++i) put32(0);
        // The bottom row comes first, as a positive header height requires.
        for (int py = size_ - 1; py >= 0; --py) {
            for (int px = 0; px < size_; ++px) {
                const Pixel& p = pixels_[py * size_ + px];
                auto channel = [&p](float premultiplied) {
                    // Colour channels are stored straight, so they are divided by alpha; an
                    // unpainted pixel gets black.
                    float v = p.a > 0 ? premultiplied / p.a : 0;
                    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                };
                out.push_back(channel(p.b));
                out.push_back(channel(p.g));
                out.push_back(channel(p.r));
                out.push_back(uint8_t(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255)));
            }
        }
        for (int py = size_ - 1; py >= 0; --py) {
            std::vector<uint8_t> row(maskRow, 0);
            for (int px = 0; px < size_; ++px) {
                // The most significant bit comes first, so pixel 0 is 0x80 of the first byte; a
                // pixel turns transparent in the mask when its alpha would round to 0.
                if (pixels_[py * size_ + px].a < 0.5f / 255) row[px / 8] |= 0x80 >> (px % 8);
            }
            out.insert(out.end(), row.begin(), row.end());
        }
        return out;
    }

private:
    int size_;
    std::vector<Pixel> pixels_;
};

Colour rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

Colour mix(Colour top, Colour bottom, float t) {
    return {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
}

std::vector<uint8_t> drawIcon(int size) {
    Canvas canvas(size);
    auto flat = [](Colour c) { return [c](float) { return c; }; };
    // Each part is painted grown by a pixel in a dark colour, then at true size on top, leaving a
    // one-pixel outline.
    canvas.paint(folderBack, 1.0f, flat(rgb(0x9A, 0x62, 0x10)));
    canvas.paint(folderBack, 0.0f, flat(rgb(0xD8, 0x96, 0x26)));
    canvas.paint(folderFront, 1.0f, flat(rgb(0x9A, 0x62, 0x10)));
    canvas.paint(folderFront, 0.0f,
                 [](float y) { return mix(rgb(0xFF, 0xDC, 0x74), rgb(0xF0, 0xAE, 0x2A), (y - 0.32f) / 0.56f); });
    // A white halo sets the arrow off the folder: 1 pixel wide at size 16, 1.5 pixels at larger
    // sizes.
    canvas.paint(arrow, size <= 16 ? 1.0f : 1.5f, flat(rgb(0xFF, 0xFF, 0xFF)));
    canvas.paint(arrow, 0.0f,
                 [](float y) { return mix(rgb(0x4A, 0x8C, 0xF0), rgb(0x1C, 0x4F, 0xB8), (y - 0.42f) / 0.42f); });
    return canvas.dib();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon out.ico\n");
        // A wrong argument count exits with 2, a failed write with 1.
        return 2;
    }
    const int sizes[] = {16, 32, 48, 64};
    std::vector<std::vector<uint8_t>> images;
    for (int size : sizes) images.push_back(drawIcon(size));

    std::vector<uint8_t> file;
    auto put16 = [&file](uint16_t v) {
        file.push_back(uint8_t(v));
        file.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(uint8_t(v >> (8 * i)));
    };
    put16(0);  // reserved
    put16(1);  // icon
    put16(uint16_t(images.size()));
    // The images follow the 6-byte header and one 16-byte entry each, so with four sizes the first
    // starts at 6 + 64 = 70.
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        file.push_back(uint8_t(sizes[i]));
        file.push_back(uint8_t(sizes[i]));
        file.push_back(0);  // no palette
        file.push_back(0);
        put16(1);   // planes
        put16(32);  // bits per pixel
        put32(uint32_t(images[i].size()));
        put32(offset);
        offset += uint32_t(images[i].size());
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose is checked too, because buffered bytes may fail to reach the file only when it is
    // closed.
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
