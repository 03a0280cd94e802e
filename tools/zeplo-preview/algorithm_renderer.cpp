// algorithm_renderer.cpp — drives one of the draw library's algorithms by
// number: its draw entry point takes the algorithm and its parameter, and the
// erase query takes the algorithm number.  Bit 0 of the flags restarts it.
#include <cstring>

#include "renderer.h"

namespace preview {
namespace {

using PFNDRAWALG = VOID (*)(HAB hab, HPS hps, HWND hwnd, LONG algorithm, LONG param, PBYTE pIdleFlag,
                            USHORT fsFlags);
using PFNQUERYGRAPHICS = VOID (*)(PUSHORT pcAlgorithms, PSZ* ppszNames);
using PFNQUERYALGERASE = USHORT (*)(USHORT algorithm);

constexpr USHORT kReset = 0x0001;

/* The library keeps its window on top of the desktop's children, so it gets
 * the top-level window that holds the client. */
HWND TopLevel(HWND hwnd) {
    for (HWND parent; (parent = WinQueryWindow(hwnd, QW_PARENT, FALSE)) != 0 && parent != HWND_DESKTOP;)
        hwnd = parent;
    return hwnd;
}
constexpr int kNameSlot = 40;

class AlgorithmRenderer final : public Renderer {
public:
    explicit AlgorithmRenderer(const PreviewOptions& o)
        : module_(o.module), algorithm_(o.algorithm), param_(o.param) {}
    ~AlgorithmRenderer() override {
        if (hmod_) DosFreeModule(hmod_);
    }

    bool open(std::string& error) override {
        if (!LoadLibraryModule(module_, hmod_, error)) return false;
        draw_ = reinterpret_cast<PFNDRAWALG>(BindExport(hmod_, "ZEPLODRAWPROC"));
        queryErase_ = reinterpret_cast<PFNQUERYALGERASE>(BindExport(hmod_, "ZEPLOQUERYERASE"));
        auto queryGraphics = reinterpret_cast<PFNQUERYGRAPHICS>(BindExport(hmod_, "ZEPLOQUERYGRAPHICS"));
        if (!draw_ || !queryErase_ || !queryGraphics) {
            error = ModuleFileName(module_) + " is not a draw library: it has no ZEPLOQUERYGRAPHICS";
            return false;
        }
        USHORT count = 0;
        PSZ names = nullptr;
        queryGraphics(&count, &names);
        if (algorithm_ >= count) {
            error = ModuleFileName(module_) + " has " + std::to_string(count) +
                    " algorithms; there is no number " + std::to_string(algorithm_);
            return false;
        }
        if (names)
            name_.assign(names + kNameSlot * algorithm_, strnlen(names + kNameSlot * algorithm_, kNameSlot));
        return true;
    }

    std::string name() const override {
        return module_ + " " + std::to_string(algorithm_) + (name_.empty() ? "" : " \"" + name_ + "\"");
    }
    bool erasesFirst() override { return queryErase_(USHORT(algorithm_)) != 0; }
    void begin(HAB, HWND) override {}
    BYTE frame(HAB hab, HPS hps, HWND hwnd, PBYTE idleFlag, bool first) override {
        draw_(hab, hps, TopLevel(hwnd), LONG(algorithm_), LONG(param_), idleFlag, first ? kReset : 0);
        return 0;  // the draw library reports nothing
    }
    void end(HAB, HWND) override {}

private:
    std::string module_;
    long algorithm_, param_;
    std::string name_;
    HMODULE hmod_ = 0;
    PFNDRAWALG draw_ = nullptr;
    PFNQUERYALGERASE queryErase_ = nullptr;
};

}  // namespace

std::unique_ptr<Renderer> MakeAlgorithmRenderer(const PreviewOptions& options) {
    return std::make_unique<AlgorithmRenderer>(options);
}

}  // namespace preview
