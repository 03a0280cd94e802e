// module_renderer.cpp — drives a graphics module exactly as the host does:
// bind the six entry points by name, init, one draw call per frame with
// DF_FIRSTFRAME on the first, term, free.
#include "renderer.h"
#include "zeplobind.h"

namespace preview {
namespace {

// Runs a graphics module behind the Renderer interface. Open loads the library, binds its entries
// and asks for its display name, and has to succeed before erasesFirst, begin, frame or end, which
// call straight through the bound table. The scratch and reserved buffers live as long as the
// object, so init and term get the same memory. The library is freed in the destructor, also after
// an open that failed once the module was loaded.
class ModuleRenderer final : public Renderer {
public:
    explicit ModuleRenderer(const PreviewOptions& o) : module_(o.module) {}
    ~ModuleRenderer() override {
        if (hmod_) DosFreeModule(hmod_);
    }

    bool open(std::string& error) override {
        if (!LoadLibraryModule(module_, hmod_, error)) return false;
        BindZeploEntries([&](const char* name) { return reinterpret_cast<void*>(BindExport(hmod_, name)); },
                         &e_);
        if (const char* missing = MissingZeploEntry(e_, false)) {
            error = ModuleFileName(module_) + " is not a graphics module: it has no " + missing;
            if (BindExport(hmod_, "ZEPLOQUERYGRAPHICS"))
                error += " (it looks like the draw library: use --algorithm N)";
            return false;
        }
        PSZ text = nullptr;
        // Copied into a string of our own, so the name does not depend on the module's memory; a
        // null leaves the module name in use.
        e_.queryName(&text);
        if (text) displayName_ = text;
        return true;
    }

    std::string name() const override { return displayName_.empty() ? module_ : displayName_; }
    bool erasesFirst() override { return e_.queryErase() != 0; }
    void begin(HAB hab, HWND hwnd) override { e_.init(hab, hwnd, scratch_, reserved_); }
    BYTE frame(HAB hab, HPS hps, HWND hwnd, PBYTE idleFlag, bool first) override {
        // The status byte is kept between calls, so a draw that does not write it returns the
        // previous value, 0 at first.
        e_.draw(hab, hps, hwnd, idleFlag, &status_, hmod_, first ? DF_FIRSTFRAME : 0);
        return status_;
    }
    void end(HAB hab, HWND hwnd) override { e_.term(hab, hwnd, scratch_, reserved_); }

private:
    std::string module_;
    std::string displayName_;
    HMODULE hmod_ = 0;
    ZeploEntries e_;
    BYTE status_ = 0;
    BYTE scratch_[ZEPLO_SCRATCH_SIZE] = {};
    BYTE reserved_[ZEPLO_RESERVED_SIZE] = {};
};

}  // namespace

std::unique_ptr<Renderer> MakeModuleRenderer(const PreviewOptions& options) {
    return std::make_unique<ModuleRenderer>(options);
}

}  // namespace preview
