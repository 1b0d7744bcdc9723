// Fuzz target: any bytes as the settings file. Reading never fails; every key
// it keeps is written back and read again unchanged.
#include "engine/Log.hpp"
#include "engine/Settings.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("rw-fuzz-settings-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::filesystem::path file = dir / "settings.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    eng::Log log;
    eng::Settings first(file, log);
    auto kept = first.values();
    first.setInt("PRIVACY", 2);
    kept["PRIVACY"] = 2;
    eng::Settings again(file, log);
    if (again.values() != kept) std::abort();
    return 0;
}
