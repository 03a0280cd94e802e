// gallery.cpp — --gallery DIR: one PNG and a short GIF of every graphics
// module there is and of every draw-library algorithm, each rendered by a
// run of this same program (a fresh platform and profile per picture).
#include "gallery.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "renderer.h"

extern char** environ;

namespace preview {
namespace {

namespace fs = std::filesystem;

// The system's graphics modules, in the order the gallery shows them.
constexpr const char* kModules[] = {"ZEPQIX",  "ZEPTRQX", "ZEPOVQX", "ZEPBXQX",
                                    "ZEPPNTS", "ZEPSPC",  "ZEPCLASS"};
constexpr long kGifFrames = 40;
constexpr long kModuleFrames = 1200;

using PFNQUERYGRAPHICS = VOID (*)(PUSHORT, PSZ*);
using PFNQUERYALGERASE = USHORT (*)(USHORT);

// The picture the "to black" effects start from when no --background is
// given: the gallery's own Flex, made before them.
constexpr char kScreenPicture[] = "zepdraw-00-flex";
// Breakdown takes the screen's picture apart too, though its erase flag is 1.
constexpr USHORT kBreakdown = 15;

// Parameters that show an algorithm at its best: a few Spirograph figures
// before a clear, three spiral arms, and Binky's pictures on four frames each
// (a frame count of 4k + 1 then ends on a picture).
const char* GalleryParam(USHORT algorithm) {
    switch (algorithm) {
        case 7:
            return "5";
        case 14:
        case 18:
            return "3";
        default:
            return nullptr;
    }
}

// "Warping Stars" -> "warping-stars".
std::string Slug(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c))
            out += char(std::tolower(c));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// Frames that show what an algorithm looks like once it has got going; the
// wipes are caught half-way across.
long FramesFor(long algorithm, int width, int height) {
    switch (algorithm) {
        case 2:
            return 2500;  // the dashes add up
        case 10:
            return height / 2;
        case 11:
            return width / 2;
        case 12:
        case 13:
            return 300;
        case 18:
            return 1201;  // the first of a picture's four frames (see GalleryParam)
        default:
            return 1200;
    }
}

// A picture is only written over a regular file of the user's.
bool Writable(const fs::path& path, std::string& error) {
    std::error_code ec;
    const auto st = fs::symlink_status(path, ec);
    if (ec || st.type() == fs::file_type::not_found || st.type() == fs::file_type::regular) return true;
    error = path.string() + " exists and is not a regular file; it was left alone";
    return false;
}

struct Entry {
    std::string file;  // without extension
    std::vector<std::string> args;
    long frames;
    bool onScreenPicture = false;  // works on what the screen shows
};

int RunSelf(const std::string& self, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(self.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunGallery(const PreviewOptions& o) {
    std::error_code ec;
    fs::create_directories(o.gallery, ec);
    if (!fs::is_directory(o.gallery)) {
        std::fprintf(stderr, "zeplo-preview: cannot make the gallery folder %s\n", o.gallery.c_str());
        return 1;
    }
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (self.empty()) {
        std::fprintf(stderr, "zeplo-preview: cannot find its own program file\n");
        return 1;
    }
    const std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);

    std::vector<Entry> entries;
    for (const char* module : kModules) {
        HMODULE hmod = 0;
        std::string error;
        if (!LoadLibraryModule(module, hmod, error)) continue;  // not built or not installed
        DosFreeModule(hmod);
        std::string lower = module;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        entries.push_back({lower, {"--module", module}, o.framesGiven ? o.frames : kModuleFrames});
    }
    HMODULE draw = 0;
    std::string error;
    if (LoadLibraryModule("ZEPDRAW", draw, error)) {
        auto queryErase = reinterpret_cast<PFNQUERYALGERASE>(BindExport(draw, "ZEPLOQUERYERASE"));
        if (auto query = reinterpret_cast<PFNQUERYGRAPHICS>(BindExport(draw, "ZEPLOQUERYGRAPHICS"))) {
            USHORT count = 0;
            PSZ names = nullptr;
            query(&count, &names);
            for (USHORT n = 0; names && n < count; ++n) {
                char number[8];
                std::snprintf(number, sizeof number, "%02u", unsigned(n));
                entries.push_back({std::string("zepdraw-") + number + "-" + Slug(std::string(names + 40 * n)),
                                   {"--algorithm", std::to_string(n)},
                                   o.framesGiven ? o.frames : FramesFor(n, o.width, o.height),
                                   (queryErase && queryErase(n) == 0) || n == kBreakdown});
                if (const char* param = GalleryParam(n))
                    entries.back().args.insert(entries.back().args.end(), {"--param", param});
            }
        }
        DosFreeModule(draw);
    }

    int failures = 0;
    for (auto& e : entries) {
        const fs::path png = fs::path(o.gallery) / (e.file + ".png");
        const fs::path gif = fs::path(o.gallery) / (e.file + ".gif");
        std::string why;
        if (!Writable(png, why) || !Writable(gif, why)) {
            std::fprintf(stderr, "zeplo-preview: %s\n", why.c_str());
            ++failures;
            continue;
        }
        std::vector<std::string> args = e.args;
        args.insert(args.end(),
                    {"--frames", std::to_string(e.frames), "--size", size, "--png", png.string(), "--gif",
                     gif.string(), "--every", std::to_string(std::max(1L, e.frames / kGifFrames))});
        const fs::path screen = fs::path(o.gallery) / (std::string(kScreenPicture) + ".png");
        if (!o.background.empty())
            args.insert(args.end(), {"--background", o.background});
        else if (e.onScreenPicture && fs::is_regular_file(screen))
            args.insert(args.end(), {"--background", screen.string()});
        const int rc = RunSelf(self, args);
        std::printf("%s %s\n", rc == 0 ? "wrote" : "FAILED", png.c_str());
        failures += rc != 0;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace preview
