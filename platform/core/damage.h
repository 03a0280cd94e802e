// damage.h — merging damaged rectangles at the cost of presenting them.
//
// Every rectangle presented costs a request (its overhead is worth about
// kRequestPixels pixels of copying), and every pixel in it costs a copy on
// both sides.  A piece carries its weight: how many of its pixels the drawing
// changed.  Two pieces merge when the pixels the union adds cost less than the
// request it saves, and the union stays within kSlack times the pixels that
// changed in it; so a frame of lines becomes a few hundred small pieces
// instead of one huge box, and scattered pieces stay apart.
#pragma once

#include <cstdint>
#include <vector>

#include "core/surface.h"

namespace zpm {

struct DamagePiece {
    Rect r;
    int64_t weight = 0;  // pixels changed in r, at most its area
    bool operator==(const DamagePiece&) const = default;
};

constexpr int64_t kRequestPixels = 512;
constexpr int64_t kSlack = 3;
// Runs of a line in one piece: its box is at most this many times the
// line's pixels there (about half of a line's pixels change in a frame of
// lines drawn over older ones, so this keeps what is pushed near 4 times
// what changed).
constexpr int64_t kLineRuns = 2;
// More pieces than this after merging: merge again at twice the cost each
// time, until they fit.
constexpr size_t kMaxDamagePieces = 1024;

inline int64_t Area(const Rect& r) { return r.empty() ? 0 : int64_t(r.width()) * r.height(); }

// Whether a and b are cheaper as one; *u gets the union.
inline bool MergeWorthIt(const DamagePiece& a, const DamagePiece& b, DamagePiece* u,
                         int64_t requestPixels = kRequestPixels, int64_t slack = kSlack) {
    Rect r = a.r.unite(b.r);
    int64_t area = Area(r), extra = area - Area(a.r) - Area(b.r);
    int64_t weight = a.weight + b.weight < area ? a.weight + b.weight : area;
    // Overlapping or abutting pieces always merge: nothing more is copied.
    if (extra > 0 && (extra > requestPixels || area > slack * weight)) return false;
    *u = {r, weight};
    return true;
}

// Adds p, merged with one of the last few pieces when that is worth it
// (drawing adds neighbouring pieces one after another).
void AddPiece(std::vector<DamagePiece>& v, const DamagePiece& p);

// Merges the whole list; at most kMaxDamagePieces remain.  No pixel of any
// piece is left uncovered.
void MergePieces(std::vector<DamagePiece>& v);

}  // namespace zpm
