// breakdown_test.cpp — Breakdown through the built library: a piece's life
// frame by frame, the fall step, the two lowest rows, the idle flag, and the
// invariant checked pixel by pixel on a picture whose every pel differs:
// after every frame the window is the background with the piece on it.
#include "seeded.h"

namespace drawtest {
namespace {

using Lines = std::vector<std::string>;

// Side of a square in pels. Places are whole multiples of it: a window 640 wide gives 640 / 30 + 1
// = 22 columns, so the last square starts at 630 and reaches past the right edge.
constexpr LONG kPiece = 30;

// Journal text of a copy at its own size: target corners first, then the source from 0,0. The
// upper right corner is exclusive, and 0xCC is ROP_SRCCOPY.
std::string Copy(LONG tx, LONG ty, LONG w, LONG h) {
    return "GpiBitBlt(" + Pt2(tx, ty) + " " + Pt2(tx + w, ty + h) + " 0,0 " + Pt2(w, h) + ",0xCC,0x0)";
}

// Journal text of a square painted black; -1 is CLR_BLACK.
std::string Fill(LONG x, LONG y) {
    return "WinFillRect(" + Pt2(x, y) + "," + Pt2(x + kPiece, y + kPiece) + ",-1)";
}

// The second whose first pick lands in row `row` and column `column` (-1: any)
// of a window 640 wide with `rows` rows of squares.
long SecondsForPick(LONG row, LONG column = -1, LONG rows = 17) {
    // The column must be drawn before the row, because the library takes its two numbers in that
    // order. Swapping them would find a second that leads to another place.
    return SecondsWhere([=](Generator& g) {
        const LONG c = g.Below(22), r = g.Below(rows);
        return r == row && (column < 0 || c == column);
    });
}

// Row 2 and column 5 put the piece at 150,60. Twelve moves of 5 bring it to 0, the 13th frame
// takes it below the window and the 14th draws nothing.
TEST(Breakdown, PieceFromSixtyFallsInTwelveMovesAndTheNextComesTwoFramesLater) {
    const long s = SecondsForPick(2, 5);
    ASSERT_GE(s, 0);
    FixedClock clock(s);
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    const LONG px = 150;
    std::vector<Lines> expected;
    for (LONG frame = 1, py = 60; frame <= 12; ++frame) {
        Lines l;
        if (frame == 8) l.push_back(Fill(px, 60));  // py = 25: wholly below its square
        // The strip the piece is about to leave gets its background back first. In frame 1 that is
        // 85 to 90, and then the piece is drawn at 55.
        l.push_back(Copy(px, py + kPiece - 5, kPiece, 5));
        py -= 5;
        l.push_back(Copy(px, py, kPiece, kPiece));
        expected.push_back(l);
    }
    expected.push_back({Copy(px, kPiece - 5, kPiece, 5)});  // moves to -5 and ends
    expected.push_back({});                                 // a new piece is due
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(lib.Frame(w.hwnd, 15, 0, i == 0 ? kReset : 0), expected[i]) << "frame " << i + 1;
    // The flag is still set after the piece has ended.
    EXPECT_EQ(*lib.sym<BYTE*>("_filled"), 1);
    // Frame 15 picks the next piece.
    Generator g = GeneratorAt(s);
    // Skips the column and row of the first pick. The falling frames draw no random numbers, so
    // the next two belong to frame 15.
    g.Next(), g.Next();
    const LONG nx = g.Below(22) * kPiece, ny = g.Below(17) * kPiece;
    const Lines next = lib.Frame(w.hwnd, 15);
    // A pick and its first move share one frame, unless the place is in the two lowest rows; then
    // a black square is all that is drawn.
    if (ny <= kPiece)
        EXPECT_EQ(next, Lines{Fill(nx, ny)});
    else
        EXPECT_EQ(next, (Lines{Copy(nx, ny + kPiece - 5, kPiece, 5), Copy(nx, ny - 5, kPiece, kPiece)}));
}

// The heights 480 and 481 lie on either side of the limit. Both have 17 rows, so only the step
// differs between them.
struct FallCase {
    SHORT height;
    LONG step;
    LONG rows;  // height / 30 + 1
};

class BreakdownFall : public testing::TestWithParam<FallCase> {};

TEST_P(BreakdownFall, TenPixelsAFrameOnlyAboveFourHundredEighty) {
    // The row count has to match the height, since the library reduces its random number by it.
    // With the wrong count the second found would give another row.
    const long s = SecondsForPick(9, 3, GetParam().rows);
    ASSERT_GE(s, 0);
    FixedClock clock(s);
    DrawLib lib;
    TopWindow w(0, 0, 640, GetParam().height);
    const LONG v = GetParam().step;
    // From 270 with a step of 10, the strip is 10 high at 290 and the piece lands at 260. The next
    // frame has the strip at 280 and the piece at 250.
    EXPECT_EQ(lib.Frame(w.hwnd, 15, 0, kReset),
              (Lines{Copy(90, 270 + kPiece - v, kPiece, v), Copy(90, 270 - v, kPiece, kPiece)}));
    EXPECT_EQ(lib.Frame(w.hwnd, 15),
              (Lines{Copy(90, 270 + kPiece - 2 * v, kPiece, v), Copy(90, 270 - 2 * v, kPiece, kPiece)}));
}

INSTANTIATE_TEST_SUITE_P(Heights, BreakdownFall,
                         testing::Values(FallCase{480, 5, 17}, FallCase{481, 10, 17}, FallCase{300, 5, 11},
                                         FallCase{600, 10, 21}));

TEST(Breakdown, PiecesOfTheTwoLowestRowsAreBlackenedWhereTheyAre) {
    for (const LONG row : {0L, 1L}) {
        SCOPED_TRACE(row);
        const long s = SecondsForPick(row, 7);
        ASSERT_GE(s, 0);
        FixedClock clock(s);
        DrawLib lib;
        TopWindow w(0, 0, 640, 480);
        // A grey window makes the black square visible and shows where it stops.
        PaintPels(w.hwnd, 640, 480, [](LONG, LONG) { return 0x808080u; });
        EXPECT_EQ(lib.Frame(w.hwnd, 15, 0, kReset), Lines{Fill(210, row * kPiece)});
        const Pels p = ReadPels(w.hwnd, 640, 480);
        EXPECT_EQ(p.at(210, row * kPiece), 0u);
        // The last pel inside the square; the one at 240 below is the first outside it and has to
        // stay grey.
        EXPECT_EQ(p.at(239, row * kPiece + 29), 0u);
        EXPECT_EQ(p.at(240, row * kPiece), 0x808080u);
        // Blackening at the pick does not set the flag. Only the fill under a falling piece does.
        EXPECT_EQ(*lib.sym<BYTE*>("_filled"), 0);
    }
}

// With the idle byte at 0 each frame uses up two random numbers for a new place, so one generator
// predicts all 300 frames. Places above the two lowest rows leave the journal empty.
TEST(Breakdown, IdleFlagAtZeroPicksEveryFrameAndMovesNothing) {
    constexpr long kSeconds = 2024;
    FixedClock clock(kSeconds);
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    Generator g = GeneratorAt(kSeconds);
    BYTE idle = 0;
    int blackened = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const LONG px = g.Below(22) * kPiece, py = g.Below(17) * kPiece;
        Lines expected;
        if (py <= kPiece) {
            expected.push_back(Fill(px, py));
            ++blackened;
        }
        ASSERT_EQ(lib.Frame(w.hwnd, 15, 0, frame == 0 ? kReset : 0, &idle), expected) << "frame " << frame;
    }
    // Without at least one low row the test would have compared nothing but empty frames.
    EXPECT_GT(blackened, 0);
}

TEST(Breakdown, ResetMakesNewBitmapsAndLeavesThePicture) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    // These are the addresses of the library's handle variables, so they stay valid over a reset
    // while the handles in them change.
    HBITMAP* bitmaps[3] = {lib.sym<HBITMAP*>("_hshakeBMP"), lib.sym<HBITMAP*>("_backBMP"),
                           lib.sym<HBITMAP*>("_back2BMP")};
    for (auto* b : bitmaps) ASSERT_NE(b, nullptr);
    for (int frame = 0; frame < 40; ++frame) lib.Frame(w.hwnd, 15, 0, frame == 0 ? kReset : 0);
    HBITMAP old[3];
    // The handles must be copied before the reset overwrites them, or the old bitmaps could not be
    // looked up afterwards.
    for (int i = 0; i < 3; ++i) old[i] = *bitmaps[i];
    const Pels before = ReadPels(w.hwnd, 640, 480);
    ULONG objects[3], objectsAfter[3];
    ZpmTestGpiObjects(&objects[0], &objects[1], &objects[2]);
    BYTE idle = 0;
    lib.Frame(w.hwnd, 15, 0, kReset, &idle);  // a pick, but no move
    ZpmTestGpiObjects(&objectsAfter[0], &objectsAfter[1], &objectsAfter[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(objectsAfter[i], objects[i]) << "bitmaps, memory PSs, DCs: replaced, not added";
    for (int i = 0; i < 3; ++i) {
        BITMAPINFOHEADER h{sizeof h, 0, 0, 0, 0};
        ASSERT_TRUE(GpiQueryBitmapParameters(*bitmaps[i], &h)) << i;
        EXPECT_EQ(h.cx, 30);
        EXPECT_EQ(h.cy, 30);
        EXPECT_NE(*bitmaps[i], old[i]) << i;
        EXPECT_FALSE(GpiQueryBitmapParameters(old[i], &h)) << "the old bitmap " << i << " is gone";
    }
    BITMAPINFOHEADER* header = *lib.sym<BITMAPINFOHEADER**>("_pBmih");
    EXPECT_EQ(header->cbFix, 12u);
    EXPECT_EQ(header->cBitCount, 24);
    // Both background bitmaps are described by one shared header.
    EXPECT_EQ(*lib.sym<BITMAPINFOHEADER**>("_pbkBmih"), *lib.sym<BITMAPINFOHEADER**>("_pbk2Bmih"));
    const Pels after = ReadPels(w.hwnd, 640, 480);
    size_t changed = 0;
    // The clock is not fixed here, so the picked place is unknown and only the number of changed
    // pels can be limited, to 30 * 30 = 900.
    for (size_t i = 0; i < after.rows.size(); ++i) changed += after.rows[i] != before.rows[i];
    EXPECT_LE(changed, size_t(kPiece * kPiece)) << "at most a blackened square";
}

// The invariant, pixel by pixel: each pel of the test picture is its own
// colour, so a pel copied to the wrong place cannot go unnoticed.
TEST(Breakdown, WindowIsBackgroundPlusPieceAfterEveryFrame) {
    constexpr long kSeconds = 1234;
    // This gives 9 columns and 7 rows. A piece in the last column starts at 240, wholly outside
    // the window, and one in the last row starts at 180.
    constexpr LONG cx = 240, cy = 180, columns = cx / kPiece + 1, rows = cy / kPiece + 1;
    // The screen beyond the window is read too: the last column and row of
    // squares reach past it.
    constexpr LONG sx = cx + kPiece, sy = cy + kPiece;
    FixedClock clock(kSeconds);
    DrawLib lib;
    TopWindow w(0, 0, cx, cy);
    // x stays below 1024, so x and y do not overlap in the value and no two pels are equal. The
    // added 1 keeps 0 free for black.
    PaintPels(w.hwnd, cx, cy, [](LONG x, LONG y) { return ULONG(1 + x + (y << 10)); });
    Generator g = GeneratorAt(kSeconds);

    // Due picks in the coming frame, Falling moves, and Ended stands for the one quiet frame after
    // a piece has left.
    enum class Piece { Due, Falling, Ended };
    Piece state = Piece::Due;
    // The background is the window without the piece, including black squares and what earlier
    // pieces left behind. The piece keeps the pels it was picked with.
    Pels background, piece{kPiece, kPiece, std::vector<ULONG>(kPiece * kPiece)};
    LONG px = 0, py = 0, hole = 0;
    bool filled = false;
    int fallen = 0;
    auto blacken = [&](Pels& p, LONG x0, LONG y0) {
        for (LONG y = y0; y < y0 + kPiece && y < cy; ++y)
            for (LONG x = x0; x < x0 + kPiece && x < cx; ++x) p.at(x, y) = 0;
    };
    // Draws the lowest `rows` rows of the piece and clips them to the window, as the expected
    // picture holds no pels beyond it.
    auto draw = [&](Pels& p, LONG x0, LONG y0, LONG rows) {
        for (LONG y = 0; y < rows; ++y)
            for (LONG x = 0; x < kPiece; ++x)
                if (x0 + x < cx && y0 + y < cy) p.at(x0 + x, y0 + y) = piece.at(x, y);
    };
    Pels window = ReadPels(w.hwnd, cx, cy);
    for (int frame = 1; frame <= 900; ++frame) {
        Pels expected;
        if (state == Piece::Due) {
            // The screen has to be read before the library draws the frame, because the piece is
            // made of what stands there at the pick. The window lies at 0,0, so screen and window
            // coordinates agree.
            const Pels screen = ReadPels(HWND_DESKTOP, sx, sy);
            px = g.Below(columns) * kPiece;
            py = g.Below(rows) * kPiece;
            hole = py;
            filled = false;
            for (LONG y = 0; y < kPiece; ++y)
                for (LONG x = 0; x < kPiece; ++x) piece.at(x, y) = screen.at(px + x, py + y);
            // Whatever the last piece left on the window becomes background for the new one.
            background = window;
            state = Piece::Falling;
            if (hole <= kPiece) {
                blacken(background, px, py);
                // A low piece does not fall, so the next frame picks again.
                state = Piece::Due;
            }
            expected = background;
        }
        // Not an else branch: a piece picked just above makes its first move in the same frame.
        if (state == Piece::Falling) {
            // Tested before the move. From 60 the square is blackened when the piece stands at 25,
            // since 60 > 55; at 30 they still touch.
            if (hole > py + kPiece && !filled) {
                blacken(background, px, hole);
                filled = true;
            }
            const LONG was = py;
            py -= 5;
            // Starting from the background instead of the last window means that any trail the
            // library fails to erase shows up as a difference.
            expected = background;
            if (py >= 0) {
                draw(expected, px, py, kPiece);
            } else {
                // The piece is not drawn again on its last move, so its lower 25 rows stay on the
                // window where it last stood.
                draw(expected, px, was, kPiece - 5);  // its top strip got its background back
                state = Piece::Ended;
                ++fallen;
            }
        } else if (state == Piece::Ended) {
            expected = window;
            state = Piece::Due;
        }
        lib.Frame(w.hwnd, 15, 0, frame == 1 ? kReset : 0);
        window = ReadPels(w.hwnd, cx, cy);
        // The whole pictures are compared first. The loop below runs only to name the first pel
        // that differs.
        if (window.rows == expected.rows) continue;
        for (LONG y = 0; y < cy; ++y)
            for (LONG x = 0; x < cx; ++x)
                ASSERT_EQ(window.at(x, y), expected.at(x, y))
                    << "frame " << frame << " pel " << x << "," << y << "; piece from " << px << "," << hole
                    << " now at " << py;
    }
    // A piece from 180 needs 37 falling frames and a quiet one, one from 60 needs 13 and one, so
    // 900 frames leave room for more than 20.
    EXPECT_GE(fallen, 20) << "enough pieces fell to mean something";
}

}  // namespace
}  // namespace drawtest
