// gif_file.cpp — the animated GIF writer (giflib), streaming: one frame in
// memory at a time, looping forever.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "image.h"

namespace preview {

// Streams captured frames into an endlessly looping GIF through giflib. The state built here is
// shared by open, add and close: open creates the file, writes the screen descriptor and loop
// extension and sizes the one-row buffer, and add then turns a frame into palette indexes row by
// row with that frame's own colour map. Open must succeed before add or close, since both use the
// giflib handle without checking it. Close finishes the file and reports late write errors; the
// destructor does the same silently when a handle is still open.
struct GifWriter::State {
    GifFileType* gif = nullptr;
    int width = 0, height = 0;
    int delay = 3;
    std::string path;
    std::vector<GifPixelType> line;
};

namespace {

// 6 * 7 * 6 = 252 fits the 256 entries of a GIF palette, with the extra level going to green.
constexpr int kCubeR = 6, kCubeG = 7, kCubeB = 6;  // 252 colours

// Adding 127 before dividing by 255 rounds to the nearest level: 128 with 6 levels gives 767 / 255
// = 3, which CubeValue turns back into 153. Inputs 0 and 255 map exactly to the first and last
// level.
int CubeLevel(uint32_t v, int levels) { return int((v * unsigned(levels - 1) + 127) / 255); }
uint8_t CubeValue(int level, int levels) { return uint8_t(level * 255 / (levels - 1)); }

std::string GifMessage(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown giflib error";
}

}  // namespace

GifWriter::GifWriter() : state_(std::make_unique<State>()) {}
GifWriter::~GifWriter() {
    std::string ignored;
    if (state_->gif) close(ignored);
}

bool GifWriter::open(const std::string& path, int width, int height, int delay, std::string& error) {
    // Opened here so the file gets the usual permissions (giflib's own
    // opening makes it private to the owner).
    int err = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // From here giflib owns the descriptor and closes it with the file; on failure it is still
    // ours and is closed below.
    state_->gif = EGifOpenFileHandle(fd, &err);
    if (!state_->gif) {
        ::close(fd);
        error = "cannot write " + path + ": " + GifMessage(err);
        return false;
    }
    state_->path = path;
    state_->width = width;
    state_->height = height;
    state_->delay = delay;
    state_->line.resize(size_t(width));
    EGifSetGifVersion(state_->gif, true);
    // No global colour map is written, because add gives every frame a local one.
    if (EGifPutScreenDesc(state_->gif, width, height, 8, 0, nullptr) == GIF_ERROR) {
        error = "cannot write " + path + ": " + GifMessage(state_->gif->Error);
        return false;
    }
    // Loop forever.
    static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block id 1, then the repeat count as two bytes, low byte first; 0 means repeat without
    // end.
    static const GifByteType kLoop[] = {1, 0, 0};
    EGifPutExtensionLeader(state_->gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(state_->gif, sizeof kApp, kApp);
    EGifPutExtensionBlock(state_->gif, sizeof kLoop, kLoop);
    EGifPutExtensionTrailer(state_->gif);
    return true;
}

// The frame must be at least as large as the size given to open, because the loops run over that
// size and Image::at does not check its bounds.
bool GifWriter::add(const Image& frame, std::string& error) {
    State& s = *state_;
    // An exact palette when the frame has few colours (the modules draw from
    // the 16-colour table), else the fixed cube.
    std::unordered_map<uint32_t, int> index;
    // One more than the first pixel is sure to differ from it, so the first pixel is never skipped
    // as a repeat.
    uint32_t previous = frame.pixels.empty() ? 0 : frame.pixels[0] + 1;
    for (uint32_t p : frame.pixels) {
        if (p == previous) continue;
        previous = p;
        // A colour's index is the number of colours seen before it. The scan stops at the 257th
        // colour, which is enough to rule out an exact palette.
        if (index.emplace(p, int(index.size())).second && index.size() > 256) break;
    }
    const bool exact = index.size() <= 256;
    int colours = exact ? int(index.size()) : kCubeR * kCubeG * kCubeB;
    // Palette sizes are powers of two, with at least 2 entries: 5 colours need 3 bits and so a map
    // of 8, and the 252 cube colours need 8 bits.
    int bits = 1;
    while ((1 << bits) < colours) ++bits;
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map) {
        error = "out of memory for the GIF palette";
        return false;
    }
    if (exact) {
        for (const auto& [rgb, i] : index)
            map->Colors[i] = {GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)};
    } else {
        for (int r = 0; r < kCubeR; ++r)
            for (int g = 0; g < kCubeG; ++g)
                for (int b = 0; b < kCubeB; ++b)
                    map->Colors[(r * kCubeG + g) * kCubeB + b] = {CubeValue(r, kCubeR), CubeValue(g, kCubeG),
                                                                  CubeValue(b, kCubeB)};
    }

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = s.delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    bool ok = EGifPutExtension(s.gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR &&
              EGifPutImageDesc(s.gif, 0, 0, s.width, s.height, false, map) != GIF_ERROR;
    uint32_t lastRgb = frame.pixels.empty() ? 0 : frame.pixels[0] + 1;
    GifPixelType lastIndex = 0;
    for (int y = 0; ok && y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = frame.at(x, y);
            if (p != lastRgb) {  // long runs of one colour are the rule
                lastRgb = p;
                lastIndex = GifPixelType(
                    exact ? index[p]
                          : (CubeLevel(p >> 16 & 0xff, kCubeR) * kCubeG + CubeLevel(p >> 8 & 0xff, kCubeG)) *
                                    kCubeB +
                                CubeLevel(p & 0xff, kCubeB));
            }
            s.line[size_t(x)] = lastIndex;
        }
        ok = EGifPutLine(s.gif, s.line.data(), s.width) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    if (!ok) error = "cannot write " + s.path + ": " + GifMessage(s.gif->Error);
    return ok;
}

bool GifWriter::close(std::string& error) {
    int err = 0;
    const bool ok = EGifCloseFile(state_->gif, &err) != GIF_ERROR;
    // Cleared on failure too, so that the destructor does not close the handle a second time.
    state_->gif = nullptr;
    if (!ok) error = "cannot write " + state_->path + ": " + GifMessage(err);
    return ok;
}

}  // namespace preview
