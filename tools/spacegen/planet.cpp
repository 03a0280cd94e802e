// planet.cpp — a banded, ringed planet lit from the upper left, the rings
// crossing in front of it and the planet's shadow falling on them, with a
// small moon and a field of stars.
#include "scenes.h"

namespace spacegen {
namespace {

constexpr double kCx = 170, kCy = 104, kRadius = 50;

// Opacity of the rings at a distance from the centre, in planet radii.
double RingDensity(double r) {
    if (r < 1.22 || r > 2.3) return 0;
    double d;
    if (r < 1.52)
        d = 0.18 + 0.12 * Smooth(1.22, 1.52, r);  // faint inner ring
    else if (r < 1.95)
        d = 0.55 + 0.4 * Smooth(1.52, 1.7, r);  // the broad bright ring
    else if (r < 2.03)
        d = 0.04;  // the wide gap
    else
        d = 0.62 * (1 - 0.85 * (1 - Smooth(0.004, 0.012, std::fabs(r - 2.2))));  // outer ring, narrow gap
    d *= 0.82 + 0.12 * std::sin(r * 157) + 0.1 * Noise2(r * 70, 0.3, 11);
    return Clamp01(d) * Smooth(1.22, 1.25, r) * (1 - Smooth(2.27, 2.3, r));
}

Rgb RingColor(double r) {
    if (r < 1.52) return Hex(0x9CA0A8);
    if (r < 1.95) return Mix(Hex(0xD4CCBC), Hex(0xF4EEE0), Smooth(1.55, 1.85, r));
    return Hex(0xC8C2B4);
}

// Bands follow latitude, their edges stirred a little.
Rgb BandColor(Vec3 n, Vec3 axis) {
    const double lat = std::asin(std::clamp(Dot(n, axis), -1.0, 1.0));
    const double u = lat * 5.2 + 0.55 * Fbm3(n.x * 3, n.y * 3, n.z * 3, 4, 21) +
                     0.15 * Noise3(n.x * 12, n.y * 12, n.z * 12, 23);
    const Rgb light = Hex(0xF4E0A0), tan = Hex(0xE0A848), brown = Hex(0xA05A28), rust = Hex(0xE07830);
    const double a = 0.5 + 0.5 * std::cos(u * 2.1), b = 0.5 + 0.5 * std::cos(u * 4.7 + 1);
    Rgb c = Mix(Mix(light, tan, a), brown, 0.45 * b * b);
    c = Mix(c, rust, 0.35 * Smooth(0.55, 0.9, Noise3(n.x * 2, lat * 9, n.z * 2, 29) * 0.5 + 0.5));
    // A pale cap around the pole.
    return Mix(c, Hex(0xB0C0B8), 0.5 * Smooth(1.05, 1.35, std::fabs(lat)));
}

}  // namespace

Picture RingedPlanet() {
    const double tilt = 0.38;
    const Vec3 axis = Normalized({std::sin(tilt) * 0.95, -std::cos(tilt) * 0.95, 0.31});
    const Vec3 light = Normalized({-0.78, -0.38, 0.5});
    const double lightOnRings = std::fabs(Dot(light, axis));
    const Vec3 moon{58, 46, 0};
    const double moonRadius = 7.5;

    Picture p = Sampled(320, 200, 3, [&](double x, double y) {
        const double dx = x - kCx, dy = y - kCy;
        const double d2 = dx * dx + dy * dy;
        const bool onPlanet = d2 < kRadius * kRadius;
        const double z = onPlanet ? std::sqrt(kRadius * kRadius - d2) : 0;
        Rgb c;
        if (onPlanet) {
            const Vec3 s{dx, dy, z};
            const Vec3 n = s * (1 / kRadius);
            const double lambert = std::max(0.0, Dot(n, light));
            double lit = std::pow(lambert, 0.85) * (0.75 + 0.25 * n.z) + 0.015;
            // The rings' shadow on the planet.
            const double along = -Dot(s, axis) / Dot(light, axis);
            if (along > 0)
                lit *= 1 - 0.8 * RingDensity(std::sqrt(Dot(s + light * along, s + light * along)) / kRadius);
            c = BandColor(n, axis) * (lit * 1.2);
            // Warmer towards the night side, so the limb reads as deep
            // orange rather than olive once reduced to the sixteen colours.
            const double warm = Clamp01(lit);
            c = c * Rgb{1.0, 0.62 + 0.38 * warm, 0.45 + 0.55 * warm};
        } else {
            const double mx = x - moon.x, my = y - moon.y, m2 = mx * mx + my * my;
            if (m2 < moonRadius * moonRadius) {
                const Vec3 n = Normalized({mx, my, std::sqrt(moonRadius * moonRadius - m2)});
                const double mottle = 0.8 + 0.2 * Fbm3(n.x * 3, n.y * 3, n.z * 3, 3, 41);
                c = Hex(0xC8C4BC) * (std::max(0.0, Dot(n, light)) * mottle);
            }
        }
        // The ring plane, where the line of sight through this pixel meets it.
        const double t = -(dx * axis.x + dy * axis.y) / axis.z;
        const Vec3 ring{dx, dy, t};
        const double r = std::sqrt(Dot(ring, ring)) / kRadius;
        const double density = RingDensity(r);
        if (density > 0 && (!onPlanet || t > z)) {
            // In the planet's shadow when the way to the sun meets the sphere.
            const double b = Dot(ring, light), q = Dot(ring, ring) - kRadius * kRadius;
            const bool shadowed = b * b - q > 0 && -b + std::sqrt(b * b - q) > 0;
            const double lit = shadowed ? 0.1 : 0.55 + 0.9 * lightOnRings;
            c = Mix(c, RingColor(r) * lit, density);
        }
        return c;
    });
    Random rnd(2100);
    Starfield(p, rnd, 420, DarkSky(p));
    return p;
}

}  // namespace spacegen
