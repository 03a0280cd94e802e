// cmdline_fuzz — libFuzzer target for the host's command line: the input,
// split at NUL bytes, is the argument list.  Parsing any list stays within
// it and gives a result the host can apply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "cmdline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += char(data[i]);
    }
    std::vector<const char*> args;
    for (const auto& w : words) args.push_back(w.c_str());
    CommandLineResult r = ParseCommandLine(std::span<const char* const>(args.data(), args.size()));
    if (r.used < 0 || size_t(r.used) > args.size()) std::abort();
    ApplyCommandLine(r);
    return 0;
}
