// canvas.h — what the scenes paint with: a floating-point RGB picture, a
// seeded random generator, lattice noise and a few light sources.  Nothing
// here reads the clock or the machine, so every run paints the same picture.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace spacegen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb Mix(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }
// 0xRRGGBB as 0..1 channels.
inline Rgb Hex(uint32_t v) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double Smooth(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Rows top first, x to the right; values are display intensities 0..1
// (brighter values are clipped when the picture is reduced to its colours).
class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h)) {}
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb& at(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    const Rgb& at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    void add(int x, int y, Rgb c) {
        if (inside(x, y)) at(x, y) = at(x, y) + c;
    }

private:
    int w_, h_;
    std::vector<Rgb> px_;
};

// splitmix64: small, and the same sequence everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t s_;
};

// Value noise on an integer lattice, smoothly interpolated; about -1..1.
double Noise2(double x, double y, uint32_t seed);
double Noise3(double x, double y, double z, uint32_t seed);
// Sums of octaves, each twice the frequency and `gain` times the amplitude.
double Fbm2(double x, double y, int octaves, uint32_t seed, double gain = 0.5);
double Fbm3(double x, double y, double z, int octaves, uint32_t seed, double gain = 0.5);

// A background of stars: many faint ones, a few bright ones with short
// spikes, slightly tinted.  `keep` says where a star may shine.
template <class Keep>
void Starfield(Picture& p, Random& rnd, int count, Keep keep) {
    for (int i = 0; i < count; ++i) {
        const double x = rnd.range(0, p.width()), y = rnd.range(0, p.height());
        const double m = std::pow(rnd.uniform(), 5.0);  // mostly faint
        const double t = rnd.uniform();
        const Rgb tint = t < 0.2 ? Hex(0xB0C8FF) : t < 0.3 ? Hex(0xFFE0B0) : Hex(0xFFFFFF);
        if (!keep(int(x), int(y))) continue;
        const double bright = 0.35 + 1.6 * m;
        p.add(int(x), int(y), tint * bright);
        if (m > 0.45) {
            const double s = bright * 0.45;
            for (int d = 1; d <= 1 + int(m * 3); ++d) {
                const double f = s / d;
                p.add(int(x) + d, int(y), tint * f);
                p.add(int(x) - d, int(y), tint * f);
                p.add(int(x), int(y) + d, tint * f);
                p.add(int(x), int(y) - d, tint * f);
            }
        }
    }
}

// A soft round glow added around (cx, cy).
void Glow(Picture& p, double cx, double cy, double radius, Rgb color);

}  // namespace spacegen
