// module_renderer.cpp — drives a graphics module exactly as the host does:
// bind the six entry points by name, init, one draw call per frame with
// DF_FIRSTFRAME on the first, term, free.
#include "renderer.h"
#include "zeplomod.h"

namespace preview {
namespace {

class ModuleRenderer final : public Renderer {
public:
    explicit ModuleRenderer(const PreviewOptions& o) : module_(o.module) {}
    ~ModuleRenderer() override {
        if (hmod_) DosFreeModule(hmod_);
    }

    bool open(std::string& error) override {
        if (!LoadLibraryModule(module_, hmod_, error)) return false;
        draw_ = reinterpret_cast<PFNZEPLODRAW>(BindExport(hmod_, ZEPLO_EXPORT_DRAW));
        queryName_ = reinterpret_cast<PFNZEPLOQUERYNAME>(BindExport(hmod_, ZEPLO_EXPORT_NAME));
        queryErase_ = reinterpret_cast<PFNZEPLOQUERYERASE>(BindExport(hmod_, ZEPLO_EXPORT_ERASE));
        init_ = reinterpret_cast<PFNZEPLOINIT>(BindExport(hmod_, ZEPLO_EXPORT_INIT));
        term_ = reinterpret_cast<PFNZEPLOTERM>(BindExport(hmod_, ZEPLO_EXPORT_TERM));
        const char* missing = !draw_         ? ZEPLO_EXPORT_DRAW
                              : !queryName_  ? ZEPLO_EXPORT_NAME
                              : !queryErase_ ? ZEPLO_EXPORT_ERASE
                              : !init_       ? ZEPLO_EXPORT_INIT
                              : !term_       ? ZEPLO_EXPORT_TERM
                                             : nullptr;
        if (missing) {
            error = ModuleFileName(module_) + " is not a graphics module: it has no " + missing;
            if (BindExport(hmod_, "ZEPLOQUERYGRAPHICS"))
                error += " (it looks like the draw library: use --algorithm N)";
            return false;
        }
        PSZ text = nullptr;
        queryName_(&text);
        if (text) displayName_ = text;
        return true;
    }

    std::string name() const override { return displayName_.empty() ? module_ : displayName_; }
    bool erasesFirst() override { return queryErase_() != 0; }
    void begin(HAB hab, HWND hwnd) override { init_(hab, hwnd, scratch_, reserved_); }
    BYTE frame(HAB hab, HPS hps, HWND hwnd, PBYTE idleFlag, bool first) override {
        draw_(hab, hps, hwnd, idleFlag, &status_, hmod_, first ? DF_FIRSTFRAME : 0);
        return status_;
    }
    void end(HAB hab, HWND hwnd) override { term_(hab, hwnd, scratch_, reserved_); }

private:
    std::string module_;
    std::string displayName_;
    HMODULE hmod_ = 0;
    PFNZEPLODRAW draw_ = nullptr;
    PFNZEPLOQUERYNAME queryName_ = nullptr;
    PFNZEPLOQUERYERASE queryErase_ = nullptr;
    PFNZEPLOINIT init_ = nullptr;
    PFNZEPLOTERM term_ = nullptr;
    BYTE status_ = 0;
    BYTE scratch_[ZEPLO_SCRATCH_SIZE] = {};
    BYTE reserved_[ZEPLO_RESERVED_SIZE] = {};
};

}  // namespace

std::unique_ptr<Renderer> MakeModuleRenderer(const PreviewOptions& options) {
    return std::make_unique<ModuleRenderer>(options);
}

}  // namespace preview
