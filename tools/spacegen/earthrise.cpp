// earthrise.cpp — the Earth, half lit, rising over the Moon's horizon: a
// cratered grey plain in perspective, low sunlight from the left, a ridge
// of distant mountains, and stars in the black sky.
#include "scenes.h"

namespace spacegen {
namespace {

constexpr double kWidth = 486, kHeight = 268;
constexpr double kHorizon = 176;                    // the plain's vanishing line
constexpr double kFocal = 300;                      // pixels per unit at distance 1, eye height 1
const Vec3 kSun = Normalized({-0.85, 0.32, -0.1});  // x right, y up, z away

// One crater per cell of a grid, at a random place, of a random size.
double CraterField(double x, double z, double cell, uint32_t seed) {
    double h = 0;
    const double gx = std::floor(x / cell), gz = std::floor(z / cell);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const double nx = gx + i, nz = gz + j;
            const double r1 = Noise2(nx + 0.31, nz + 0.77, seed) * 0.5 + 0.5;
            const double r2 = Noise2(nx + 0.53, nz + 0.19, seed + 1) * 0.5 + 0.5;
            const double r3 = Noise2(nx + 0.11, nz + 0.61, seed + 2) * 0.5 + 0.5;
            if (r3 < 0.35) continue;  // not every cell has one
            const double radius = cell * (0.15 + 0.35 * r3 * r3);
            const double rho = std::hypot(x - (nx + r1) * cell, z - (nz + r2) * cell) / radius;
            if (rho > 2.2) continue;
            // Bowl, raised rim, and a skirt of ejecta.
            h += radius * (rho < 1 ? 0.3 * (rho * rho - 1) : 0) +
                 radius * 0.14 * std::exp(-std::pow((rho - 1) / 0.22, 2)) +
                 radius * 0.03 * (rho > 1 ? std::exp(-(rho - 1) * 2.5) : 0);
        }
    return h;
}

double Ground(double x, double z) {
    return CraterField(x, z, 9, 501) + CraterField(x, z, 3.1, 511) + CraterField(x, z, 1.1, 521) +
           0.06 * Fbm2(x * 1.3, z * 1.3, 4, 531);
}

// Height of the far mountains above the horizon, in pixels.
double Ridge(double x) {
    return 13 + 16 * Fbm2(x / 80, 3.1, 5, 541) + 5 * Noise2(x / 13, 7.7, 542) +
           12 * std::exp(-std::pow((x - 110) / 45, 2));  // one massif higher than the rest
}

Rgb Plain(double x, double y) {
    const double z = kFocal / (y - kHorizon);
    const double wx = (x - kWidth / 2) * z / kFocal + 17;  // where on the plain we stand
    const double e = 0.02 * z + 0.01;
    const double hx = (Ground(wx + e, z) - Ground(wx - e, z)) / (2 * e);
    const double hz = (Ground(wx, z + e) - Ground(wx, z - e)) / (2 * e);
    const Vec3 n = Normalized({-hx, 1, -hz});
    const double albedo = 0.62 + 0.22 * Fbm2(wx * 0.06, z * 0.06, 3, 551);
    // Earthshine keeps the shadows from going quite black.
    const double lit = std::max(0.0, Dot(n, kSun)) * 1.45 + 0.14;
    // Far away the detail blurs into an even grey.
    const double far = Smooth(25, 160, z);
    return Hex(0xD8D4CC) * (albedo * (lit * (1 - far) + 0.42 * far));
}

Rgb Mountains(double x, double y, double top) {
    const double slope = (Ridge(x + 0.5) - Ridge(x - 0.5));
    const double texture = 0.8 + 0.2 * Fbm2(x / 6, y / 6, 3, 561);
    const double lit = 0.14 + 0.62 * Smooth(-0.5, 0.5, -slope) * (1 - 0.55 * Smooth(0, 26, y - top));
    return Hex(0xC8C4BC) * (lit * texture);
}

// The Earth: oceans, land, clouds, ice, lit from the left, a thin blue rim.
Rgb Earth(Vec3 n) {
    const Vec3 light = Normalized({-0.9, -0.2, 0.38});
    const double land = Smooth(0.06, 0.14, Fbm3(n.x * 1.8 + 3, n.y * 1.8, n.z * 1.8, 5, 571));
    const double dry = Smooth(0.0, 0.3, Fbm3(n.x * 3, n.y * 3, n.z * 3, 3, 572));
    Rgb c = Mix(Hex(0x1840A8), Mix(Hex(0x3C7A34), Hex(0xB09460), dry), land);
    const double swirl = Fbm3(n.x * 2.5, n.y * 6 + 2 * n.x, n.z * 2.5, 5, 573);
    c = Mix(c, Hex(0xFFFFFF), Smooth(0.02, 0.32, swirl));
    c = Mix(c, Hex(0xF0F4FF), Smooth(0.8, 0.88, std::fabs(n.y)));
    const double d = Dot(n, light);
    const double day = Smooth(-0.04, 0.25, d);
    const double rim = std::pow(1 - n.z, 2.5) * Smooth(-0.1, 0.3, d);
    return c * (day * (0.35 + 0.9 * std::max(0.0, d))) + Hex(0x60A0FF) * (0.7 * rim);
}

}  // namespace

Picture Earthrise() {
    const double ex = 342, ey = 78, er = 42;
    Picture p = Sampled(486, 268, 2, [&](double x, double y) {
        const double top = kHorizon - Ridge(x);
        if (y > kHorizon + 0.8) return Plain(x, y);
        if (y > top) return Mountains(x, y, top);
        const double dx = (x - ex) / er, dy = (y - ey) / er, d2 = dx * dx + dy * dy;
        if (d2 < 1) return Earth({dx, dy, std::sqrt(1 - d2)});
        return Rgb{};
    });
    Random rnd(2103);
    Starfield(p, rnd, 300, [&](int x, int y) {
        const double dx = x - ex, dy = y - ey;
        return p.inside(x, y) && y < kHorizon - Ridge(x) - 2 && dx * dx + dy * dy > (er + 3) * (er + 3);
    });
    return p;
}

}  // namespace spacegen
