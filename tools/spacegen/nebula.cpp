// nebula.cpp — an emission nebula: glowing red and magenta gas folded by
// turbulence, a blue-green heart around a young cluster, dark lanes of dust
// across it, and stars in front.
#include "scenes.h"

namespace spacegen {

Picture Nebula() {
    const double w = 320, h = 200;
    const double heartX = 0.56, heartY = 0.47;
    Picture p = Sampled(320, 200, 2, [&](double x, double y) {
        const double u = x / h, v = y / h;  // square units, 1 = the picture's height
        // Folded, turbulent gas.
        const double wx = Fbm2(u * 2.2, v * 2.2, 4, 301), wy = Fbm2(u * 2.2 + 5.2, v * 2.2 + 1.3, 4, 302);
        const double gas = Fbm2(u * 2.6 + 1.8 * wx, v * 2.6 + 1.8 * wy, 6, 303);
        // The cloud as a whole: a tilted, ragged oval.
        const double cx = u - heartX * w / h, cy = v - heartY;
        const double a = 0.5, ca = std::cos(a), sa = std::sin(a);
        const double ex = (cx * ca + cy * sa) / 0.78, ey = (-cx * sa + cy * ca) / 0.4;
        const double shape = std::exp(-(ex * ex + ey * ey) * 1.4 + 0.9 * wx);
        // Brightness follows the gas smoothly, so the colours dither into
        // gradients rather than flat patches.
        // Faded out towards the picture's edges, so that it sits on a black
        // screen (or over another picture) without a hard frame.
        const double edge = Smooth(0, 0.16, std::min({x / w, 1 - x / w, y / h, 1 - y / h}));
        const double density = std::pow(Clamp01(gas * 0.55 + 0.5), 2.4) * shape * edge;
        // Thin bright filaments where a third field crosses zero.
        const double ridge = 1 - std::fabs(Fbm2(u * 4 + 1.2 * wx, v * 4 + 1.2 * wy, 5, 306));
        const double wisps = std::pow(ridge, 10) * Smooth(0.05, 0.5, shape) * edge;
        const double e = density * 2.2 + wisps * 0.7;
        // Faint gas is deep red, denser gas red to magenta, the densest pale pink.
        const double mag = Smooth(0.1, 0.6, Fbm2(u * 3 + 9, v * 3, 4, 304) * 0.5 + 0.5);
        Rgb color = Mix(Hex(0x701018), Mix(Hex(0xD01838), Hex(0xD028A8), mag), Smooth(0.05, 0.45, e));
        color = Mix(color, Hex(0xFFB0E0), Smooth(0.7, 1.3, e));
        // Near the cluster the gas glows blue-green.
        const double heart = std::exp(-(cx * cx + cy * cy) / 0.025);
        color = Mix(color, Hex(0x30C8E8), Smooth(0.15, 0.8, heart));
        Rgb c = color * std::min(e, 1.1) + Hex(0xFFFFFF) * (0.5 * heart * heart * Clamp01(e));
        // Dust: dark where a second field crosses zero.
        const double dust = Fbm2(u * 3.4 + wy, v * 3.4 - wx, 5, 305);
        const double lane = 1 - Smooth(0.0, 0.14, std::fabs(dust));
        c = c * (1 - 0.9 * lane * Smooth(0.0, 0.3, shape));
        return c;
    });
    Random rnd(2101);
    // The young cluster in the heart, then the field.
    for (int i = 0; i < 14; ++i) {
        const double r = std::pow(rnd.uniform(), 1.5) * 26, t = rnd.range(0, 6.2832);
        const double x = heartX * w + r * std::cos(t), y = heartY * h + r * 0.8 * std::sin(t);
        Glow(p, x, y, rnd.range(0.7, 1.6), Hex(0xC0E0FF) * rnd.range(0.5, 1.1));
    }
    Starfield(p, rnd, 380, [&](int x, int y) { return p.inside(x, y); });
    return p;
}

}  // namespace spacegen
