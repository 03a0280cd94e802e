// spacegen — paints the four pictures of the space bitmaps module and
// writes them as the module's bitmap files, OUTDIR/2100.bmp to 2103.bmp.
// Run at build time; the same pictures come out of every run.
//
//   spacegen OUTDIR [--png DIR [--scale N]]
//
// --png also writes the pictures as PNG files, for looking at them, each
// pixel N x N (default 1).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reduce.h"
#include "scenes.h"

namespace {

struct Scene {
    int id;
    spacegen::Picture (*paint)();
    int width, height;
};

const Scene kScenes[] = {
    {2100, spacegen::RingedPlanet, 320, 200},
    {2101, spacegen::Nebula, 320, 200},
    {2102, spacegen::SpiralGalaxy, 320, 200},
    {2103, spacegen::Earthrise, 486, 268},
};

}  // namespace

int main(int argc, char** argv) {
    std::string out, png;
    int scale = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = argv[++i];
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > 8) {
                std::fprintf(stderr, "spacegen: --scale takes 1 to 8\n");
                return 2;
            }
        } else if (out.empty() && argv[i][0] != '-') {
            out = argv[i];
        } else {
            out.clear();
            break;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: spacegen OUTDIR [--png DIR [--scale N]]\n");
        return 2;
    }
    for (const Scene& s : kScenes) {
        const spacegen::Picture picture = s.paint();
        if (picture.width() != s.width || picture.height() != s.height) {
            std::fprintf(stderr, "spacegen: picture %d came out %dx%d\n", s.id, picture.width(),
                         picture.height());
            return 1;
        }
        const auto indices = spacegen::Reduce(picture);
        const std::string name = std::to_string(s.id);
        const std::string bmp = out + "/" + name + ".bmp";
        if (!spacegen::WriteFile(bmp, spacegen::BitmapFile(s.width, s.height, indices))) {
            std::fprintf(stderr, "spacegen: cannot write %s\n", bmp.c_str());
            return 1;
        }
        if (!png.empty() &&
            !spacegen::WritePng(png + "/" + name + ".png", s.width, s.height, indices, scale)) {
            std::fprintf(stderr, "spacegen: cannot write %s/%s.png\n", png.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
