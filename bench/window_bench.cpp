// The game's window next to a bare SDL window (bench/window/bare_window.cpp)
// started the same way in the same run: time from starting the process to its
// first presented frame, and the most memory each process held. Needs a
// display (scripts/bench.sh runs everything under Xvfb); skipped without one.
// Also the most memory the whole game takes headless, on the whole-game test's road.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReadyFd = 9; // the descriptor a child reports its first frame on

class Child {
public:
    // Starts `argv` with stdout and stderr thrown away and `env` ("NAME=value")
    // added to this process's environment; with `ready`, a pipe end on
    // kReadyFd that the child writes a byte to after its first frame.
    Child(const std::vector<std::string>& argv, bool ready, const std::vector<std::string>& env = {}) {
        int fds[2] = {-1, -1};
        if (ready && pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (ready) posix_spawn_file_actions_adddup2(&actions, fds[1], kReadyFd);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> vars;
        for (const std::string& e : env) vars.push_back(const_cast<char*>(e.c_str()));
        for (char** e = environ; *e; ++e) vars.push_back(*e);
        vars.push_back(nullptr);
        started_ = Clock::now();
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), vars.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (ready) close(fds[1]);
        readFd_ = fds[0];
    }
    ~Child() {
        if (readFd_ >= 0) close(readFd_);
        if (pid_ > 0) finish();
    }

    // Milliseconds from the start to the child's first frame; negative when it never came.
    double waitForFirstFrame() {
        if (pid_ <= 0 || readFd_ < 0) return -1;
        pollfd p{readFd_, POLLIN, 0};
        char byte = 0;
        if (poll(&p, 1, 30000) != 1 || read(readFd_, &byte, 1) != 1) return -1;
        return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    }
    // Waits for the end; false when the child failed.
    bool finish() {
        int status = 0;
        const pid_t pid = pid_;
        pid_ = -1;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    Clock::time_point started_;
};

std::filesystem::path settingsFile() {
    static const std::filesystem::path file = [] {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rw_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir / "settings.json";
    }();
    return file;
}

std::vector<std::string> game(double seconds) {
    return {RW_GAME_BINARY,         "--offline", "--settings", settingsFile().string(), "--quit-after-seconds",
            std::to_string(seconds)};
}

std::vector<std::string> bare(double seconds) {
    return {RW_BARE_WINDOW_BINARY, "--quit-after-seconds", std::to_string(seconds)};
}

std::vector<std::string> withReadyFd(std::vector<std::string> argv) {
    argv.push_back("--ready-fd");
    argv.push_back(std::to_string(kReadyFd));
    return argv;
}

bool haveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// Both windows on one renderer: 0 SDL's software renderer, 1 OpenGL. The game
// picks the software one by itself where OpenGL is drawn by the processor
// (as under Xvfb here), so it is told only to use OpenGL; the bare window is
// told either, and draws to the window as the game does.
enum Renderer { Software, OpenGl };
std::vector<std::string> gameEnv(Renderer r) {
    if (r == OpenGl) return {"SDL_RENDER_DRIVER=opengl"};
    return {};
}
std::vector<std::string> bareEnv(Renderer r) {
    if (r == OpenGl) return {"SDL_RENDER_DRIVER=opengl"};
    return {"SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0"};
}
const char* rendererName(Renderer r) { return r == OpenGl ? "opengl" : "software"; }

double startOnce(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    Child c(withReadyFd(argv), true, env);
    const double ms = c.waitForFirstFrame();
    return c.finish() ? ms : -1;
}

// A command run through rw_peak_memory, which counts the command's own peak
// (a child of this process would be charged this process's peak too).
class Measured {
public:
    Measured(std::vector<std::string> argv, const std::vector<std::string>& env)
        : file_(settingsFile().parent_path() / ("peak_" + std::to_string(next_++))),
          child_(withLauncher(std::move(argv), file_), false, env) {}
    // The command's peak resident size in MB; negative when it failed.
    double finish() {
        if (!child_.finish()) return -1;
        long kb = -1;
        if (std::FILE* in = std::fopen(file_.c_str(), "r")) {
            if (std::fscanf(in, "%ld", &kb) != 1) kb = -1;
            std::fclose(in);
        }
        return kb < 0 ? -1 : static_cast<double>(kb) / 1024;
    }

private:
    static std::vector<std::string> withLauncher(std::vector<std::string> argv, const std::filesystem::path& file) {
        argv.insert(argv.begin(), {RW_PEAK_MEMORY_BINARY, file.string()});
        return argv;
    }
    static inline int next_ = 0;
    std::filesystem::path file_;
    Child child_;
};

// Start to first frame, the game and the bare window in turn so both see the
// same load on a shared machine; the argument is the renderer of both.
void windowStart(benchmark::State& state) {
    if (!haveDisplay()) return state.SkipWithError("no display (run under xvfb-run)");
    const auto r = static_cast<Renderer>(state.range(0));
    state.SetLabel(rendererName(r));
    if (startOnce(bare(0.05), bareEnv(r)) < 0 || startOnce(game(0.05), gameEnv(r)) < 0) // warm: files cached
        return state.SkipWithError("the game or the bare window did not start");
    double gameSum = 0, bareSum = 0;
    const char* failed = nullptr;
    for (auto _ : state) {
        // Every iteration runs to its end: an error in the middle of a
        // repetition would leave it with fewer iterations than the others.
        const double b = startOnce(bare(0.05), bareEnv(r)), g = startOnce(game(0.05), gameEnv(r));
        if (b < 0) failed = "the bare window did not start";
        if (g < 0) failed = "the game did not start";
        bareSum += b, gameSum += g;
        state.SetIterationTime(std::max(g, 1.0) / 1000);
    }
    if (failed) return state.SkipWithError(failed);
    const double n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = gameSum / n;
    state.counters["bare_ms"] = bareSum / n;
}

// The most memory while the loading screen runs and the menu opens (6 s of
// game time), the game and the bare window side by side.
void windowMemory(benchmark::State& state) {
    if (!haveDisplay()) return state.SkipWithError("no display (run under xvfb-run)");
    const auto r = static_cast<Renderer>(state.range(0));
    state.SetLabel(rendererName(r));
    double gameMB = 0, bareMB = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Measured g(game(6), gameEnv(r)), b(bare(6), bareEnv(r));
        gameMB = g.finish(), bareMB = b.finish();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    if (gameMB < 0) return state.SkipWithError("the game did not run");
    if (bareMB < 0) return state.SkipWithError("the bare window did not run");
    state.counters["game_MB"] = gameMB;
    state.counters["bare_MB"] = bareMB;
    state.counters["extra_MB"] = gameMB - bareMB;
}

// The whole game without a window: the most memory of the whole-game test,
// which plays from launch through the menus and levels and back.
void headlessWholeGame(benchmark::State& state) {
#ifdef RW_TESTS_BINARY
    if (!std::filesystem::exists(RW_TESTS_BINARY)) return state.SkipWithError("rw_tests is not built");
    double mb = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Measured t({RW_TESTS_BINARY, "--gtest_filter=WholeGame.*"}, {});
        mb = t.finish();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    if (mb < 0) return state.SkipWithError("the whole-game test failed");
    state.counters["peak_MB"] = mb;
#else
    state.SkipWithError("built without the tests");
#endif
}

} // namespace

BENCHMARK(windowStart)
    ->Arg(Software)
    ->Arg(OpenGl)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(windowMemory)
    ->Arg(Software)
    ->Arg(OpenGl)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(headlessWholeGame)->UseManualTime()->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond);
