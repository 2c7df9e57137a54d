#pragma once

// What the benchmarks share: a documents directory of their own, removed at the end,
// and the options of a headless runtime on it with a fixed wall clock.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "engine/runtime.h"

namespace bench_support {

class Documents {
public:
    Documents()
        : path_(std::filesystem::temp_directory_path() /
                ("glimmerly-bench-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path_);
    }
    ~Documents() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Documents(const Documents&) = delete;
    Documents& operator=(const Documents&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline engine::RuntimeOptions headlessOptions(const std::filesystem::path& documents, int pixelWidth = 640,
                                              int pixelHeight = 960) {
    engine::RuntimeOptions options;
    options.headless = true;
    options.pixelWidth = pixelWidth;
    options.pixelHeight = pixelHeight;
    options.documentsDir = documents;
    const char* resources = std::getenv("GLIMMERLY_RESOURCES");
    options.resourcesDir = resources ? resources : GLIMMERLY_DEFAULT_RESOURCES;
    options.wallStart = 1'700'000'000;
    options.useSecretService = false;
    return options;
}

}  // namespace bench_support
