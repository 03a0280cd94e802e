// paint.cpp — mix codes and the area pattern masks.
#include "gpi/paint.h"

#include "pm/gpi.h"

namespace zpm {

// Translates the API's mix codes into Mix values and its pattern symbols into 8x8 masks. The masks
// are constants worked out at compile time, so the pointers and references handed out stay valid
// for the whole run and nobody frees them. For an unknown code the result is false with *out
// untouched, and for an unknown symbol it is nullptr.
bool MixFromCode(LONG code, Mix* out) {
    switch (code) {
        case FM_DEFAULT:
        case FM_OVERPAINT:
            *out = Mix::Overpaint;
            return true;
        case FM_OR:
            *out = Mix::Or;
            return true;
        case FM_XOR:
            *out = Mix::Xor;
            return true;
        case FM_AND:
            *out = Mix::And;
            return true;
        case FM_INVERT:
            *out = Mix::Invert;
            return true;
        case FM_LEAVEALONE:
            *out = Mix::LeaveAlone;
            return true;
        default:
            return false;
    }
}

namespace {

// Densities from an ordered-dither matrix, so each level is an even spread.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

// The matrix holds each value from 0 to 63 once, so exactly onOf64 pixels are set. With 8, row 0
// has only its 0 and 2 below the limit, at columns 0 and 4, giving 0x88.
constexpr Pattern Dense(int onOf64) {
    Pattern p{};
    for (int y = 0; y < 8; ++y) {
        uint8_t r = 0;
        for (int x = 0; x < 8; ++x)
            if (kBayer[y][x] < onOf64) r |= uint8_t(0x80 >> x);
        p.rows[y] = r;
    }
    return p;
}

// Diagonals one or two pixels wide, every four pixels; `rising` goes from
// lower left to upper right on the screen.
constexpr Pattern Diagonal(bool rising, int width) {
    Pattern p{};
    for (int y = 0; y < 8; ++y) {
        uint8_t r = 0;
        for (int x = 0; x < 8; ++x) {
            // Rising, width 1: row 0 sets columns 0 and 4, row 1 columns 3 and 7, so the line
            // moves left going down. Adding 8 keeps the difference from going negative.
            int d = rising ? (x + y) & 3 : (x - y + 8) & 3;
            if (d < width) r |= uint8_t(0x80 >> x);
        }
        p.rows[y] = r;
    }
    return p;
}

constexpr Pattern kSolid = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr Pattern kEmpty = {{0, 0, 0, 0, 0, 0, 0, 0}};
// Densest first, in the order of the PATSYM_DENSE symbols that index it.
constexpr Pattern kDense[8] = {Dense(56), Dense(48), Dense(40), Dense(32),
                               Dense(24), Dense(16), Dense(8),  Dense(4)};
constexpr Pattern kVert = {{0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}};
constexpr Pattern kHoriz = {{0xFF, 0, 0, 0, 0xFF, 0, 0, 0}};
constexpr Pattern kDiag1 = Diagonal(true, 1);
constexpr Pattern kDiag2 = Diagonal(true, 2);
constexpr Pattern kDiag3 = Diagonal(false, 1);
constexpr Pattern kDiag4 = Diagonal(false, 2);
constexpr Pattern kHalftone = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

}  // namespace

const Pattern& SolidPattern() { return kSolid; }

const Pattern* PatternFromSymbol(LONG symbol) {
    switch (symbol) {
        case PATSYM_DEFAULT:
        case PATSYM_SOLID:
            return &kSolid;
        case PATSYM_DENSE1:
        case PATSYM_DENSE2:
        case PATSYM_DENSE3:
        case PATSYM_DENSE4:
        case PATSYM_DENSE5:
        case PATSYM_DENSE6:
        case PATSYM_DENSE7:
        case PATSYM_DENSE8:
            // Relies on the eight symbols being consecutive: PATSYM_DENSE3 gives index 2, 40
            // pixels of 64.
            return &kDense[symbol - PATSYM_DENSE1];
        case PATSYM_VERT:
            return &kVert;
        case PATSYM_HORIZ:
            return &kHoriz;
        case PATSYM_DIAG1:
            return &kDiag1;
        case PATSYM_DIAG2:
            return &kDiag2;
        case PATSYM_DIAG3:
            return &kDiag3;
        case PATSYM_DIAG4:
            return &kDiag4;
        case PATSYM_HALFTONE:
            return &kHalftone;
        case PATSYM_NOSHADE:
        case PATSYM_BLANK:
            // An empty mask leaves each pixel to the background mix.
            return &kEmpty;
        default:
            // Test for this before storing it in a Paint, where a null pattern means solid.
            return nullptr;
    }
}

}  // namespace zpm
