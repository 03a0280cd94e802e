// pictures.cpp — draws the pictures of ZEPRSRC at build time: the smiley
// (5000) and the 18 frames of Binky, a bunny hopping across a meadow
// (5001 to 5018).  Each becomes a 24-bit bitmap file of the platform's first
// format, written into the directory given on the command line both as
// ID.bmp (to look at) and, all together, as the C header RSRC_PICTURES.h:
// one byte array per picture and the macro RSRC_PICTURES listing their
// resource table entries.
//
// Everything is drawn from shapes (ellipses, segments, arcs, triangles) with
// 4 × 4 samples per pixel, so the edges are smooth.  The bunny's pose is a
// function of the phase of its hop, so frame 5018 leads back into 5001.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

struct Vec {
    double x, y;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
Vec Rotate(Vec v, double a) {
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}
double Rad(double degrees) { return degrees * kPi / 180.0; }

// A shape answers whether a point (in its own coordinates) lies inside.
using Inside = std::function<bool(Vec)>;

Inside Ellipse(Vec c, double rx, double ry, double angle = 0.0) {
    const double cs = std::cos(angle), sn = std::sin(angle);
    return [=](Vec p) {
        const Vec d = p - c;
        const double u = d.x * cs + d.y * sn, v = d.y * cs - d.x * sn;
        return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0;
    };
}

Inside Circle(Vec c, double r) { return Ellipse(c, r, r); }

// A segment of thickness w with round ends.
Inside Segment(Vec a, Vec b, double w) {
    return [=](Vec p) {
        const Vec ab = b - a, ap = p - a;
        const double len2 = ab.x * ab.x + ab.y * ab.y;
        const double t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0, 1.0) : 0.0;
        const Vec d = p - (a + ab * t);
        return d.x * d.x + d.y * d.y <= w * w / 4;
    };
}

// A ring of radius r and thickness w between the angles from and to (degrees,
// counter-clockwise).
Inside Arc(Vec c, double r, double w, double from, double to) {
    return [=](Vec p) {
        const Vec d = p - c;
        const double dist = std::hypot(d.x, d.y);
        if (std::fabs(dist - r) > w / 2) return false;
        double a = std::atan2(d.y, d.x) * 180.0 / kPi;
        while (a < from) a += 360.0;
        return a <= to;
    };
}

Inside Box(double x0, double y0, double x1, double y1) {
    return [=](Vec p) { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; };
}

Inside Triangle(Vec a, Vec b, Vec c) {
    return [=](Vec p) {
        auto side = [](Vec u, Vec v, Vec w) { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
        const double d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    };
}

// An RGB picture, row 0 at the bottom (as the bitmap file stores it).
class Canvas {
public:
    Canvas(int w, int h, Rgb fill) : w_(w), h_(h), px_(size_t(w) * size_t(h), fill) {}

    // Limits the following fills to the pixels of (x0, y0)-(x1, y1): a shape
    // is only tested where it can be.
    void clip(double x0, double y0, double x1, double y1) {
        clip_[0] = std::clamp(int(std::floor(x0)), 0, w_);
        clip_[1] = std::clamp(int(std::floor(y0)), 0, h_);
        clip_[2] = std::clamp(int(std::ceil(x1)), 0, w_);
        clip_[3] = std::clamp(int(std::ceil(y1)), 0, h_);
    }
    void clipAround(Vec c, double r) { clip(c.x - r, c.y - r, c.x + r, c.y + r); }
    void unclip() { clip(0, 0, w_, h_); }

    // Paints the shape, seen through `toShape` (canvas point -> shape point).
    void fill(const Inside& inside, Rgb c, double opacity = 1.0,
              const std::function<Vec(Vec)>& toShape = nullptr) {
        constexpr int kSamples = 4;
        for (int y = clip_[1]; y < clip_[3]; ++y)
            for (int x = clip_[0]; x < clip_[2]; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        Vec p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
                        if (toShape) p = toShape(p);
                        hits += inside(p) ? 1 : 0;
                    }
                if (!hits) continue;
                const double a = opacity * hits / (kSamples * kSamples);
                Rgb& d = px_[size_t(y) * size_t(w_) + size_t(x)];
                d = {d.r + (c.r - d.r) * a, d.g + (c.g - d.g) * a, d.b + (c.b - d.b) * a};
            }
    }

    // A 24-bit bitmap file: 14-byte file header, 12-byte information header,
    // rows bottom-up in blue-green-red order, each padded to 4 bytes.
    std::vector<uint8_t> encode() const {
        const uint32_t stride = (uint32_t(w_) * 3 + 3) & ~3u;
        const uint32_t offBits = 14 + 12;
        const uint32_t size = offBits + stride * uint32_t(h_);
        std::vector<uint8_t> out;
        auto u16 = [&](uint32_t v) {
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
        };
        auto u32 = [&](uint32_t v) {
            u16(v & 0xffff);
            u16(v >> 16);
        };
        out.push_back('B');
        out.push_back('M');
        u32(size);
        u16(0);
        u16(0);
        u32(offBits);
        u32(12);
        u16(uint32_t(w_));
        u16(uint32_t(h_));
        u16(1);
        u16(24);
        auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); };
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const Rgb& p = px_[size_t(y) * size_t(w_) + size_t(x)];
                out.push_back(byte(p.b));
                out.push_back(byte(p.g));
                out.push_back(byte(p.r));
            }
            out.resize(out.size() + (stride - uint32_t(w_) * 3), 0);
        }
        return out;
    }

private:
    int w_, h_;
    std::vector<Rgb> px_;
    int clip_[4] = {0, 0, w_, h_};
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kInk{52, 38, 40};

// ---- The smiley ------------------------------------------------------------

Canvas DrawSmiley() {
    constexpr int kSize = 64;
    Canvas c(kSize, kSize, kBlack);
    const Vec mid{kSize / 2.0, kSize / 2.0};
    c.fill(Circle(mid, 30.5), {110, 70, 0});
    c.fill(Circle(mid, 28.5), {255, 212, 0});
    c.fill(Circle(mid + Vec{-7, 8}, 14), {255, 236, 110}, 0.55);  // light from the upper left
    c.fill(Circle(mid + Vec{-15, -4}, 5), {255, 120, 90}, 0.45);  // cheeks
    c.fill(Circle(mid + Vec{15, -4}, 5), {255, 120, 90}, 0.45);
    c.fill(Ellipse(mid + Vec{-9.5, 7}, 3.6, 5.6), kInk);
    c.fill(Ellipse(mid + Vec{9.5, 7}, 3.6, 5.6), kInk);
    c.fill(Circle(mid + Vec{-8.5, 9}, 1.3), {255, 255, 255});
    c.fill(Circle(mid + Vec{10.5, 9}, 1.3), {255, 255, 255});
    c.fill(Arc(mid + Vec{0, 2}, 17, 3.6, 205, 335), kInk);
    return c;
}

// ---- Binky -------------------------------------------------------------------

constexpr int kFrames = 18;
constexpr int kBinkyW = 192, kBinkyH = 144;
constexpr double kGround = 30;  // top of the meadow
constexpr double kLeap = 40;    // height of the hop
constexpr double kScroll = 48;  // meadow that passes under the bunny per hop
constexpr double kLiftOff = 2.5 / kFrames, kTouchDown = 12.5 / kFrames;

double Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Mix(double a, double b, double t) { return a + (b - a) * t; }

// Where the bunny is in its hop: everything the pose is drawn from.
struct Pose {
    double height = 0;     // feet above the meadow
    double tilt = 0;       // radians, nose up positive
    double squash = 1;     // vertical scale (below 1: crouched)
    double hindLeg = 0;    // degrees of the hind leg from the hip; -10 tucked
    double foreLeg = -80;  // degrees of the front leg from the shoulder
    double ears = 0;       // degrees the ears swing back (positive) or forward
    double scroll = 0;     // how far the meadow has moved
};

Pose PoseAt(double phase) {
    Pose p;
    if (phase >= kLiftOff && phase < kTouchDown) {
        const double u = (phase - kLiftOff) / (kTouchDown - kLiftOff);
        p.height = kLeap * 4 * u * (1 - u);
        p.tilt = Rad(20) * (1 - 2 * u);
        p.squash = 1 + 0.08 * std::fabs(std::cos(kPi * u));
        p.hindLeg = Mix(-150, -35, Smooth(u * 1.2));
        p.foreLeg = u < 0.5 ? Mix(-150, -20, Smooth(u * 2)) : Mix(-20, -75, Smooth(u * 2 - 1));
        p.ears = 30 * std::cos(kPi * u);  // rising: swept back; falling: up and forward
        p.scroll = kScroll * u;
    } else {
        // On the ground from touch-down round to the next lift-off.
        double g = phase >= kTouchDown ? phase - kTouchDown : phase + 1 - kTouchDown;
        const double v = g / (1 - kTouchDown + kLiftOff);
        p.tilt = Rad(-20) * std::max(0.0, 1 - 3 * v) + Rad(8) * Smooth((v - 0.7) / 0.3);
        p.squash = 1 - 0.13 * std::sin(kPi * std::min(1.0, v * 1.25));
        p.hindLeg = v > 0.75 ? Mix(-10, -60, Smooth((v - 0.75) / 0.25)) : -10;
        p.foreLeg = v < 0.25 ? Mix(-75, -88, Smooth(v * 4)) : Mix(-88, -120, Smooth((v - 0.6) / 0.4));
        p.ears = -18 * std::sin(kPi * std::min(1.0, v * 2)) + 22 * Smooth((v - 0.75) / 0.25);
        p.scroll = kScroll;
    }
    return p;
}

void DrawMeadow(Canvas& c, double scroll) {
    // Night sky: a crescent moon and a few stars, which stay where they are.
    c.clipAround({28, 118}, 12);
    c.fill(Circle({28, 118}, 11), {250, 244, 200});
    c.fill(Circle({33, 122}, 10), kBlack);
    const Vec stars[] = {{70, 130}, {104, 112}, {140, 134}, {170, 104}, {56, 96}, {182, 128}, {124, 92}};
    for (const Vec& s : stars) {
        c.clipAround(s, 2);
        c.fill(Circle(s, 0.9), {230, 230, 255});
    }
    c.clip(0, 0, kBinkyW, kGround);

    c.fill(Box(0, 0, kBinkyW, kGround), {38, 104, 40});
    c.fill(Box(0, kGround - 3, kBinkyW, kGround), {60, 140, 56});
    // Tufts every 24 pixels and flowers every 48: both repeat after one hop's scroll.
    for (double x = -48 - std::fmod(scroll, 48); x < kBinkyW + 48; x += 24) {
        c.clip(x - 6, kGround - 3, x + 16, kGround + 10);
        for (int k = 0; k < 3; ++k) {
            const double bx = x + 4 * k;
            c.fill(Triangle({bx - 2, kGround - 2}, {bx + 2, kGround - 2},
                            {bx + (k - 1) * 3.0, kGround + 6 + 2 * (k % 2)}),
                   {92, 176, 76});
        }
    }
    for (double x = -48 - std::fmod(scroll, 48) + 12; x < kBinkyW + 48; x += 48) {
        c.clip(x - 5, kGround - 6, x + 5, kGround + 10);
        c.fill(Segment({x, kGround - 4}, {x, kGround + 5}, 1.2), {70, 150, 60});
        for (int k = 0; k < 5; ++k)
            c.fill(Circle(Vec{x, kGround + 6} + Rotate({2.2, 0}, k * 2 * kPi / 5), 1.7), {250, 250, 250});
        c.fill(Circle({x, kGround + 6}, 1.3), {255, 200, 40});
        c.clipAround({x + 18, kGround - 12}, 3);
        c.fill(Circle({x + 18, kGround - 12}, 1.4), {255, 150, 190});
        c.clipAround({x + 34, kGround - 20}, 3);
        c.fill(Circle({x + 34, kGround - 20}, 1.2), {180, 180, 255});
    }
    c.unclip();
}

void DrawBunny(Canvas& c, const Pose& p) {
    // The bunny is drawn in its own coordinates: facing right, feet on y = 0,
    // x = 0 under the middle of its body.  Squashed about its feet, tilted
    // about the middle of its body, then put on the meadow.
    const Vec place{kBinkyW / 2.0 - 4, kGround + p.height};
    const Vec pivot{0, 22};
    constexpr double kSize = 1.2;
    const double sx = kSize / std::sqrt(p.squash), sy = kSize * p.squash;
    const double cs = std::cos(p.tilt), sn = std::sin(p.tilt);
    auto toBunny = [=](Vec q) {
        const Vec d = q - place - pivot;
        const Vec v = Vec{d.x * cs + d.y * sn, d.y * cs - d.x * sn} + pivot;
        return Vec{v.x / sx, v.y / sy};
    };

    const Rgb fur{236, 230, 218}, farFur{198, 190, 178}, pink{242, 160, 172};
    const Vec hip{-17, 8}, shoulder{12, 16}, earBase{16, 37};
    auto limb = [](Vec from, double length, double degrees, double thick) {
        const Vec dir = Rotate({1, 0}, Rad(degrees));
        return Ellipse(from + dir * length, length + 2, thick, Rad(degrees));
    };
    auto ear = [&](Vec base, double degrees, double scale) {
        const Vec dir = Rotate({0, 1}, Rad(degrees));
        return Ellipse(base + dir * (12 * scale), 4.6 * scale, 13 * scale, Rad(degrees));
    };
    const double earAngle = 28 + p.ears;  // leaning back from upright

    struct Part {
        Inside shape;
        Rgb colour;
    };
    // Far side first, then the near side; each part gets an outline of ink
    // below its fill, so only the silhouettes and the near limbs are outlined.
    const std::vector<Part> farSide = {
        {ear(earBase + Vec{-4, -1}, earAngle + 10, 0.92), farFur},
        {limb(shoulder + Vec{-4, 0}, 8, p.foreLeg + 8, 2.8), farFur},
        {limb(hip + Vec{4, 0}, 11, p.hindLeg + 6, 3.8), farFur},
    };
    const std::vector<Part> nearSide = {
        {Circle({-28, 23}, 6.5), {255, 255, 255}},  // tail
        {Ellipse({-4, 19}, 24, 15.5, Rad(8)), fur}, {Ellipse({-15, 15}, 14, 13), fur},
        {Ellipse({20, 30}, 12.5, 11), fur},         {Ellipse({28, 26}, 6.5, 5.5), fur},
        {ear(earBase, earAngle, 1.0), fur},         {limb(shoulder, 8, p.foreLeg, 2.8), fur},
        {limb(hip, 11, p.hindLeg, 4), fur},
    };
    auto outline = [](const Inside& shape) {
        // A point is on the outline when a neighbour 1.6 pixels away is inside.
        static const std::vector<Vec> around = [] {
            std::vector<Vec> v;
            for (int k = 0; k < 8; ++k) v.push_back(Rotate({1.6, 0}, k * kPi / 4));
            return v;
        }();
        return [shape](Vec q) {
            for (const Vec& d : around)
                if (shape(q + d)) return true;
            return false;
        };
    };
    c.clip(place.x - 60, place.y - 12, place.x + 60, place.y + 85);
    for (const auto* side : {&farSide, &nearSide}) {
        for (const Part& part : *side) c.fill(outline(part.shape), kInk, 1.0, toBunny);
        for (const Part& part : *side) c.fill(part.shape, part.colour, 1.0, toBunny);
    }
    // Details.
    const Vec earDir = Rotate({0, 1}, Rad(earAngle));
    c.fill(Ellipse(earBase + earDir * 13, 2.2, 9.5, Rad(earAngle)), pink, 1.0, toBunny);
    c.fill(Arc({-15, 15}, 10, 1.2, 200, 300), {170, 160, 150}, 1.0, toBunny);  // thigh
    c.fill(Ellipse({23, 32}, 2.6, 3.3), {25, 18, 30}, 1.0, toBunny);
    c.fill(Circle({24, 33.6}, 0.9), {255, 255, 255}, 1.0, toBunny);
    c.fill(Circle({33.6, 28}, 1.7), {226, 100, 124}, 1.0, toBunny);
    c.fill(Circle({26, 27}, 3), {255, 170, 170}, 0.35, toBunny);
    c.fill(Segment({31, 25.5}, {40, 27}, 0.6), {120, 110, 110}, 1.0, toBunny);
    c.fill(Segment({31, 24.5}, {39, 22}, 0.6), {120, 110, 110}, 1.0, toBunny);
    c.unclip();
}

Canvas DrawBinky(int frame) {
    const Pose p = PoseAt(double(frame) / kFrames);
    Canvas c(kBinkyW, kBinkyH, kBlack);
    DrawMeadow(c, p.scroll);
    const double shrink = 1 - 0.5 * p.height / kLeap;
    c.clipAround({kBinkyW / 2.0 - 4, kGround - 2}, 34);
    c.fill(Ellipse({kBinkyW / 2.0 - 4, kGround - 2}, 30 * shrink, 4 * shrink), {20, 60, 22}, 0.8);
    DrawBunny(c, p);
    return c;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n(writes 5000.bmp to 5018.bmp and RSRC_PICTURES.h there)\n",
                     argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::pair<int, Canvas>> pictures;
    pictures.emplace_back(5000, DrawSmiley());
    for (int i = 0; i < kFrames; ++i) pictures.emplace_back(5001 + i, DrawBinky(i));

    std::string header = "/* generated by rsrc-pictures: the pictures of ZEPRSRC */\n#pragma once\n";
    std::string entries;
    for (const auto& [id, canvas] : pictures) {
        const std::vector<uint8_t> file = canvas.encode();
        const std::string name = "picture" + std::to_string(id);
        if (!WriteFile(dir + "/" + std::to_string(id) + ".bmp", std::string(file.begin(), file.end())))
            return 1;
        header += "static const unsigned char " + name + "[] = {";
        for (size_t i = 0; i < file.size(); ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%s%u,", i % 24 ? "" : "\n", unsigned(file[i]));
            header += hex;
        }
        header += "\n};\n";
        entries += " {RT_BITMAP, " + std::to_string(id) + ", " + name + ", sizeof " + name + "},";
    }
    header += "#define RSRC_PICTURES" + entries + "\n";
    return WriteFile(dir + "/RSRC_PICTURES.h", header) ? 0 : 1;
}
