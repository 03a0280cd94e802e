// renderer.h — what draws the frames: a graphics module through the module
// contract, or one of the draw library's algorithms by number.  Each kind is
// one file (module_renderer.cpp, algorithm_renderer.cpp); main() only sees
// this interface.
#pragma once

#include <memory>
#include <string>

#include "cmdline.h"
#include "pm/pm.h"

namespace preview {

class Renderer {
public:
    virtual ~Renderer() = default;
    // Loads the library and binds its entry points; false with a message.
    virtual bool open(std::string& error) = 0;
    // Shown in messages and the window title.
    virtual std::string name() const = 0;
    // The erase flag: true = start on a window cleared to black, false = draw
    // over the screen as it is.
    virtual bool erasesFirst() = 0;
    virtual void begin(HAB hab, HWND hwnd) = 0;
    // One draw call; returns the status byte the module left (0 = fine).
    virtual BYTE frame(HAB hab, HPS hps, HWND hwnd, PBYTE idleFlag, bool first) = 0;
    virtual void end(HAB hab, HWND hwnd) = 0;
};

std::unique_ptr<Renderer> MakeModuleRenderer(const PreviewOptions& options);
std::unique_ptr<Renderer> MakeAlgorithmRenderer(const PreviewOptions& options);

// Loads NAME.DLL through DosLoadModule; on failure a message that tells a
// missing module from a file that is not a loadable module.
bool LoadLibraryModule(const std::string& name, HMODULE& hmod, std::string& error);

// "ZEPQIX" -> "ZEPQIX.DLL"; a path stays as it is.
std::string ModuleFileName(const std::string& name);

// Binds one export; null when it is missing.
PFN BindExport(HMODULE hmod, const char* exportName);

}  // namespace preview
