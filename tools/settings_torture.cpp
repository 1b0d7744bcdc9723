// Kills copies of a settings writer at random moments and checks what they
// leave: the file always reads as a JSON object, every key a writer had
// saved before it died is there with its value, and the temporary file a
// killed writer leaves is gone after the next save.
//
//   rw_settings_torture [--runs N] [--copies 1|2] [--seed N] [--dir DIR]
#include "engine/Log.hpp"
#include "engine/Settings.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The copy number in front keeps two writers' keys apart in the one file: copy 1 with n = 12 gives
// "1-12".
std::string keyOf(int copy, int n) {
    std::string key = std::to_string(copy);
    key += '-';
    key += std::to_string(n);
    return key;
}

// Writes "<copy>-<n>" = n for n = 0, 1, ... and reports each saved n on the pipe.
[[noreturn]] void writer(const std::filesystem::path& file, int copy, int start, int pipeOut) {
    eng::Log log;
    eng::Settings s(file, log);
    for (int n = start;; ++n) {
        // Save first, report second: a number on the pipe then stands for a finished save. A kill
        // between the two leaves a key that was never reported, and the next writer simply saves
        // it again.
        s.setInt(keyOf(copy, n), n);
        if (write(pipeOut, &n, sizeof n) != sizeof n) _exit(3);
    }
}

int temporaryFiles(const std::filesystem::path& dir) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        n += entry.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 1000, copies = 1;
    unsigned long long seed = std::random_device{}();
    // The process id keeps runs going on side by side out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rw-torture-" + std::to_string(getpid()));
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--runs") runs = std::stoi(argv[i + 1]);
        else if (a == "--copies") copies = std::stoi(argv[i + 1]);
        else if (a == "--seed") seed = std::stoull(argv[i + 1]);
        else if (a == "--dir") dir = argv[i + 1];
    }
    if (copies < 1 || copies > 2 || runs < 1) {
        std::cerr << "usage: rw_settings_torture [--runs N] [--copies 1|2] [--seed N] [--dir DIR]\n";
        return 2;
    }
    std::cout << "settings torture: seed " << seed << ", " << runs << " runs, " << copies << " cop"
              << (copies == 1 ? "y" : "ies") << std::endl;
    // Wiped here and again at the end, so --dir must name a folder with nothing in it to keep.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "settings.json";
    std::mt19937_64 random(seed);
    // -1 means nothing confirmed yet: the first writer starts at 0 and the check below has no keys
    // to look for.
    std::vector<int> saved(static_cast<std::size_t>(copies), -1); // highest n each copy confirmed
    int problems = 0, leftovers = 0;

    for (int run = 0; run < runs && problems == 0; ++run) {
        std::vector<pid_t> pids;
        std::vector<int> pipes;
        for (int c = 0; c < copies; ++c) {
            int fds[2];
            if (pipe(fds) != 0) return 2;
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                writer(file, c, saved[static_cast<std::size_t>(c)] + 1, fds[1]);
            }
            // The parent must drop its own write end, or the reading loop below would never see
            // the end of the pipe and would wait forever.
            close(fds[1]);
            pids.push_back(pid);
            pipes.push_back(fds[0]);
        }
        // Between 200 and 5199 microseconds. The seed repeats these delays, not the exact step at
        // which a writer dies.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 5000));
        for (pid_t pid : pids) kill(pid, SIGKILL);
        for (int c = 0; c < copies; ++c) {
            int n = 0;
            // Numbers sent before the kill stay in the pipe, so they are read out after it until
            // the pipe ends.
            while (read(pipes[static_cast<std::size_t>(c)], &n, sizeof n) == sizeof n)
                saved[static_cast<std::size_t>(c)] = std::max(saved[static_cast<std::size_t>(c)], n);
            close(pipes[static_cast<std::size_t>(c)]);
            // Waits until the writer is really gone before the file is opened, and leaves no
            // zombie behind.
            waitpid(pids[static_cast<std::size_t>(c)], nullptr, 0);
        }
        eng::Log log;
        eng::Settings after(file, log);
        for (const auto& line : log.lines()) {
            std::cout << "run " << run << ": " << line.text << std::endl;
            ++problems;
        }
        // Goes back to 0 on each run, so keys from earlier runs must survive too. A missing key
        // reads as -1, which no n equals; only the first loss per copy is reported.
        for (int c = 0; c < copies; ++c)
            for (int n = 0; n <= saved[static_cast<std::size_t>(c)]; ++n) {
                const std::string key = keyOf(c, n);
                if (after.getInt(key, -1) != n) {
                    std::cout << "run " << run << ": lost \"" << key << "\"" << std::endl;
                    ++problems;
                    break;
                }
            }
        // Counted before the save, since that save is what has to clear them.
        leftovers += temporaryFiles(dir);
        after.setInt("checked", run);
        if (int left = temporaryFiles(dir)) {
            std::cout << "run " << run << ": " << left << " temporary file(s) still there after a save" << std::endl;
            ++problems;
        }
    }
    std::filesystem::remove_all(dir);
    std::cout << "settings torture: " << problems << (problems == 1 ? " problem" : " problems") << ", " << leftovers
              << " temporary files left by kills and cleared, keys saved:";
    // Numbers start at 0, so a highest n of 41 means 42 keys, and -1 means none.
    for (int n : saved) std::cout << " " << n + 1;
    std::cout << std::endl;
    return problems ? 1 : 0;
}
