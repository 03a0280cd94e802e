// image.h — a captured picture (0x00RRGGBB pixels, top row first), the PNG
// it is read from and the animated GIF it is written to.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace preview {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // width * height, top row first
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

bool ReadPng(const std::string& path, Image& image, std::string& error);

// An animated GIF written frame by frame: each frame gets its own exact
// palette when it has at most 256 colours, else a fixed colour cube.
class GifWriter {
public:
    GifWriter();
    ~GifWriter();
    bool open(const std::string& path, int width, int height, int delayCentiseconds, std::string& error);
    bool add(const Image& frame, std::string& error);
    bool close(std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace preview
