// loader.cpp — loading a library by module name, with messages a user can act on.
#include <strings.h>

#include "renderer.h"

namespace preview {

// Loads libraries and finds their exports for the renderers, turning return codes into messages. A
// name goes to DosLoadModule as given; the file name worked out here serves the messages. A name
// with a slash or an ending of .DLL in either case is kept, and others get the extension.
std::string ModuleFileName(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".DLL") == 0) return name;
    return name + ".DLL";
}

bool LoadLibraryModule(const std::string& name, HMODULE& hmod, std::string& error) {
    char failName[256] = {};
    const USHORT rc = DosLoadModule(failName, sizeof failName, name.c_str(), &hmod);
    if (rc == 0) return true;
    switch (rc) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            error = "cannot find module " + name + ": no " + ModuleFileName(name) + " in LIBPATH";
            break;
        case ERROR_BAD_FORMAT:
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_INVALID_MODULETYPE:
            error = ModuleFileName(name) + " is not a loadable module";
            break;
        default:
            error = "cannot load module " + name;
            break;
    }
    // The buffer starts zeroed, so the name in brackets appears only when the loader reported one
    // that differs from the request.
    if (failName[0] && name != failName) error += std::string(" (") + failName + ")";
    error += ", rc = " + std::to_string(rc);
    return false;
}

PFN BindExport(HMODULE hmod, const char* exportName) {
    PFN pfn = nullptr;
    if (DosGetProcAddr(hmod, exportName, &pfn) != 0) return nullptr;
    return pfn;
}

}  // namespace preview
