// canvas.cpp — lattice noise and glows for the scenes.
#include "canvas.h"

namespace spacegen {
namespace {

// Builds repeatable noise from a hash of integer lattice points: Noise3 blends the values at a
// cell's eight corners, Fbm3 sums octaves of it, and the 2D forms are slices at a fixed z. Glow is
// separate and adds light straight into a picture.
uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    uint32_t h = seed * 0x27d4eb2du ^ uint32_t(x) * 0x85ebca6bu ^ uint32_t(y) * 0xc2b2ae35u ^
                 uint32_t(z) * 0x165667b1u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

double Lattice(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    // The low 24 bits map to about -1..1: 0 gives -1 and 0x7FFFFF gives 0.
    return double(Hash(x, y, z, seed) & 0xFFFFFF) / double(0x7FFFFF) - 1.0;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without creases.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

double Noise3(double x, double y, double z, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int32_t ix = int32_t(fx), iy = int32_t(fy), iz = int32_t(fz);
    const double u = Fade(x - fx), v = Fade(y - fy), w = Fade(z - fz);
    double plane[2];
    for (int k = 0; k < 2; ++k) {
        const double a = Lattice(ix, iy, iz + k, seed), b = Lattice(ix + 1, iy, iz + k, seed);
        const double c = Lattice(ix, iy + 1, iz + k, seed), d = Lattice(ix + 1, iy + 1, iz + k, seed);
        plane[k] = (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
    }
    return plane[0] + (plane[1] - plane[0]) * w;
}

// At z 0.5 the fade is also 0.5, so this averages two lattice planes.
double Noise2(double x, double y, uint32_t seed) { return Noise3(x, y, 0.5, seed); }

double Fbm3(double x, double y, double z, int octaves, uint32_t seed, double gain) {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise3(x, y, z, seed + uint32_t(i) * 101u);
        norm += amp;
        amp *= gain;
        x *= 2.03;
        y *= 2.03;
        z *= 2.03;
    }
    // Dividing by the summed amplitudes keeps the range of one octave; three at gain 0.5 divide by
    // 1.75. Needs at least one octave.
    return sum / norm;
}

double Fbm2(double x, double y, int octaves, uint32_t seed, double gain) {
    return Fbm3(x, y, 0.5, octaves, seed, gain);
}

void Glow(Picture& p, double cx, double cy, double radius, Rgb color) {
    // Four radii out, the glow is down to about 0.002 of the colour, so the square's edge hardly
    // shows.
    const int r = int(radius * 4) + 1;
    for (int y = int(cy) - r; y <= int(cy) + r; ++y)
        for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            p.add(x, y, color * (std::exp(-d * d) + 0.15 / (1 + d * d * 4)));
        }
}

}  // namespace spacegen
