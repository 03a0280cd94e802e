#include "core/damage.h"

#include <algorithm>

namespace zpm {

void AddPiece(std::vector<DamagePiece>& v, const DamagePiece& p) {
    if (p.r.empty()) return;
    constexpr size_t kLookBack = 2;
    DamagePiece u;
    for (size_t k = 0; k < kLookBack && k < v.size(); ++k) {
        DamagePiece& q = v[v.size() - 1 - k];
        if (MergeWorthIt(q, p, &u)) {
            q = u;
            return;
        }
    }
    v.push_back(p);
}

namespace {

// One round of merging at the given costs, in order of the top edge.  A gap
// of g rows below a piece w wide adds at least g * w pixels, so a piece only
// meets those starting within requestPixels / w rows of its bottom, and at
// most kCandidates of them.  Rounds repeat while they still remove an
// eighth of the pieces (a frame of lines merges little beyond what AddPiece
// did; a bound on the work, not on what is covered).
void MergeRound(std::vector<DamagePiece>& v, int64_t requestPixels, int64_t slack) {
    for (size_t before = SIZE_MAX; v.size() > 1 && v.size() + v.size() / 8 < before;) {
        before = v.size();
        std::sort(v.begin(), v.end(), [](const DamagePiece& l, const DamagePiece& r) {
            return l.r.y0 != r.r.y0 ? l.r.y0 < r.r.y0 : l.r.x0 < r.r.x0;
        });
        std::vector<bool> gone(v.size(), false);
        DamagePiece u;
        constexpr size_t kCandidates = 8;
        for (size_t i = 0; i < v.size(); ++i) {
            if (gone[i]) continue;
            for (size_t j = i + 1, seen = 0; j < v.size() && seen < kCandidates; ++j) {
                if (gone[j]) continue;
                if (v[j].r.y0 > int64_t(v[i].r.y1) + requestPixels / std::max(v[i].r.width(), 1)) break;
                ++seen;
                if (!MergeWorthIt(v[i], v[j], &u, requestPixels, slack)) continue;
                v[i] = u;
                gone[j] = true;
            }
        }
        size_t out = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (!gone[i]) v[out++] = v[i];
        v.resize(out);
    }
}

}  // namespace

void MergePieces(std::vector<DamagePiece>& v) {
    int64_t request = kRequestPixels, slack = kSlack;
    MergeRound(v, request, slack);
    // Too many pieces: each costs more than it saves, so accept more pixels.
    while (v.size() > kMaxDamagePieces) {
        request *= 2;
        slack *= 2;
        MergeRound(v, request, slack);
    }
}

}  // namespace zpm
