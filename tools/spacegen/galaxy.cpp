// galaxy.cpp — a spiral galaxy seen at a slant: a warm bright core, two
// blue arms wound in a logarithmic spiral and strung with pink knots of new
// stars, dust along their inner edges, and stars of our own galaxy in front.
#include "scenes.h"

namespace spacegen {

Picture SpiralGalaxy() {
    const double cx = 160, cy = 100, scale = 140;
    const double turn = -0.42, flat = 0.44;
    const double pitch = 1 / std::tan(0.36);
    Picture p = Sampled(320, 200, 2, [&](double x, double y) {
        const double dx = (x - cx) / scale, dy = (y - cy) / scale;
        const double gx = dx * std::cos(turn) - dy * std::sin(turn);
        const double gy = (dx * std::sin(turn) + dy * std::cos(turn)) / flat;
        const double r = std::sqrt(gx * gx + gy * gy), phi = std::atan2(gy, gx);
        const double wobble = 0.5 * Fbm2(gx * 4, gy * 4, 3, 401);
        const double phase = 2 * (phi - pitch * std::log(r + 0.03)) + wobble;
        const double arm = std::pow(0.5 + 0.5 * std::cos(phase), 2.5);
        const double dust = std::pow(0.5 + 0.5 * std::cos(phase - 0.9), 10);
        const double disk = std::exp(-r / 0.34) * (1 - Smooth(0.7, 1.0, r));
        const double bulge = std::exp(-std::pow(r / 0.07, 0.9));
        const double clumps = 0.55 + 0.7 * Smooth(-0.2, 0.5, Fbm2(gx * 9, gy * 9, 4, 402));
        const double knots = Smooth(0.25, 0.5, Fbm2(gx * 16, gy * 16, 3, 403)) * arm;
        Rgb c = Hex(0xFFE6B0) * (1.7 * bulge) + Hex(0xD8D0C8) * (0.5 * disk);
        c = c + Hex(0x98B8FF) * (3.2 * disk * arm * clumps * Smooth(0.05, 0.2, r));
        c = c + Hex(0xFF50C0) * (3.5 * disk * knots * Smooth(0.12, 0.3, r));
        c = c * (1 - 0.75 * dust * Smooth(0.06, 0.18, r) * (1 - Smooth(0.5, 0.9, r)));
        return c;
    });
    Random rnd(2102);
    // Bright young clusters along the arms.
    for (int i = 0; i < 60; ++i) {
        const double r = rnd.range(0.15, 0.7), arm = rnd.uniform() < 0.5 ? 0 : 3.14159;
        const double phi = pitch * std::log(r + 0.03) + arm + rnd.range(-0.25, 0.25);
        const double gx = r * std::cos(phi), gy = r * std::sin(phi) * flat;
        const double x = cx + scale * (gx * std::cos(turn) + gy * std::sin(turn));
        const double y = cy + scale * (-gx * std::sin(turn) + gy * std::cos(turn));
        p.add(int(x), int(y), Hex(0xC8D8FF) * rnd.range(0.3, 0.8));
    }
    Starfield(p, rnd, 300, DarkSky(p, 0.3));
    // Two faint galaxies far behind.
    Glow(p, 40, 160, 1.6, Hex(0xD0B890) * 0.35);
    Glow(p, 283, 32, 1.2, Hex(0xB0B8D0) * 0.3);
    return p;
}

}  // namespace spacegen
