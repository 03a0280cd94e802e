// scenes.h — the four pictures of the space bitmaps module, each painted
// from nothing but its own seed.
#pragma once

#include "canvas.h"

namespace spacegen {

Picture RingedPlanet();  // 2100, 320 x 200
Picture Nebula();        // 2101, 320 x 200
Picture SpiralGalaxy();  // 2102, 320 x 200
Picture Earthrise();     // 2103, 486 x 268

// Paints a w x h picture by averaging shade(x, y) over n x n points of each
// pixel (x, y in pixels, y down).
template <class Shade>
Picture Sampled(int w, int h, int n, Shade shade) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb sum;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) sum = sum + shade(x + (i + 0.5) / n, y + (j + 0.5) / n);
            p.at(x, y) = sum * (1.0 / (n * n));
        }
    return p;
}

// Where the picture is still close to black.
inline auto DarkSky(const Picture& p, double limit = 0.06) {
    return [&p, limit](int x, int y) {
        if (!p.inside(x, y)) return false;
        const Rgb& c = p.at(x, y);
        return c.r + c.g + c.b < limit;
    };
}

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Normalized(Vec3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

}  // namespace spacegen
