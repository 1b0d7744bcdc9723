#include "backends/sdl/SdlBackend.hpp"

#include "backends/render/ArtRaster.hpp"
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "backends/render/PngWriter.hpp"
#include "backends/render/RasterAhead.hpp"
#include "backends/sdl/LateAudio.hpp"
#include "backends/sdl/MixerAudio.hpp"
#include "backends/sdl/SdlEvents.hpp"
#include "engine/ArtImages.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"

#include <SDL.h>
#include <SDL_opengl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(__linux__) && !defined(__ANDROID__)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#endif

namespace sdl {

namespace {

constexpr int kWidth = 1280, kHeight = 723;
constexpr const char* kWindowClass = "recycle-workshop";
constexpr double kFrameSeconds = 1.0 / 60;
constexpr float kLongestFrame = 1.0f / 15; // after a stall the game steps at most this far

// Links and quitting for a real player.
class WindowAppServices : public eng::AppServices {
public:
    WindowAppServices(eng::Runtime& rt, std::optional<bool> online) : rt_(rt), online_(online) {}
    void openUrl(const std::string& url) override {
        // Handed to the system's handler as one argument; never through a shell.
        if (url.empty() || SDL_OpenURL(url.c_str()) != 0) rt_.log().warning("could not open link " + url);
    }
    void quit() override { rt_.requestQuit(); }
    eng::Reachability reachability() override {
        if (online_) return *online_ ? eng::Reachability::ViaLocalAreaNetwork : eng::Reachability::NotReachable;
        return eng::systemReachability();
    }

private:
    eng::Runtime& rt_;
    std::optional<bool> online_;
};

// The window's class, which the desktop entry's StartupWMClass names, so the
// desktop groups the window under the game's icon. The environment may still choose another.
void nameWindowClass() {
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Recycle Workshop");
}

// SDL started for this run (when open() says), stopped on every way out, after everything else.
struct SdlSession {
    bool ok = false;
    void begin() { ok = start(); }
    ~SdlSession() { SDL_Quit(); }
    static bool start() {
        nameWindowClass(); // read when the video starts
        return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
};

// The player's languages: the environment's (`first`), then those the platform
// prefers ("de_AT"; Android's setting, the desktop's or the browser's list).
std::vector<std::string> preferredLocales(std::vector<std::string> first) {
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = list; l->language; ++l)
            first.push_back(std::string(l->language) + (l->country ? std::string("_") + l->country : ""));
        SDL_free(list);
    }
    return first;
}

// A window on a driver that shows nothing is no window for a player.
bool invisibleDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    if (!d || (std::strcmp(d, "offscreen") != 0 && std::strcmp(d, "dummy") != 0)) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !(asked && std::strcmp(asked, d) == 0);
}

#if defined(__linux__) && !defined(__ANDROID__)
bool softwareGlName(const char* name) {
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "GDI Generic", "Apple Software Renderer"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// Asks a child process for the OpenGL driver's name: its context, and the tens
// of megabytes a driver maps, go when it exits. Started before SDL, as fork
// needs; `done` reads the answer (1: drawn by the processor, 0: not, -1: unknown).
class GlProbe {
public:
    GlProbe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            char answer = '?';
            if (SDL_Init(SDL_INIT_VIDEO) == 0) {
                SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
                SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
                using GetString = const GLubyte*(APIENTRY*)(GLenum);
                auto getString = c ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
                if (getString)
                    answer = softwareGlName(reinterpret_cast<const char*>(getString(GL_RENDERER))) ? 's' : 'h';
            }
            (void)!write(fds[1], &answer, 1);
            _exit(0);
        }
        close(fds[1]);
        fd_ = pid_ > 0 ? fds[0] : (close(fds[0]), -1);
    }
    ~GlProbe() { done(); }
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;
    int done() {
        if (fd_ >= 0) {
            // A driver that hangs costs the start two seconds at most, never the game.
            pollfd p{fd_, POLLIN, 0};
            char answer = '?';
            if (poll(&p, 1, 2000) == 1 && read(fd_, &answer, 1) == 1)
                result_ = answer == 's' ? 1 : answer == 'h' ? 0 : -1;
            else if (pid_ > 0) kill(pid_, SIGKILL);
            close(fd_);
            fd_ = -1;
        }
        if (pid_ > 0) waitpid(pid_, nullptr, 0), pid_ = -1;
        return result_;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    int result_ = -1;
};

// A graphics driver shows as a device node; without one, OpenGL can only be
// drawn by the processor. Mesa can also be told to draw that way.
bool graphicsDevice() {
    if (const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE"); v && *v && std::strcmp(v, "0") != 0) return false;
    if (const char* v = std::getenv("GALLIUM_DRIVER");
        v && (!std::strcmp(v, "llvmpipe") || !std::strcmp(v, "softpipe")))
        return false;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0 || e.path().filename().string().rfind("card", 0) == 0)
            return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
}
#endif

// Where OpenGL is drawn by the processor (no graphics driver, as in a virtual
// machine or under Xvfb), SDL's own software renderer draws the same with a
// fraction of the memory and without compiling shaders on the first frames.
// Chosen before any renderer exists: a context made only to read its name
// would cost tens of milliseconds and keep its memory for the whole run.
// 1: software, 0: accelerated, -1: not known until the renderer is made.
class RendererChoice {
public:
    // Before SDL starts.
    RendererChoice() {
        if (const char* asked = SDL_getenv("SDL_RENDER_DRIVER"); asked && *asked) return; // SDL picks
#if defined(__linux__) && !defined(__ANDROID__)
        if (!graphicsDevice()) software_ = 1;
        else probe_ = std::make_unique<GlProbe>();
#endif
    }
    int software() {
#if defined(__linux__) && !defined(__ANDROID__)
        if (probe_) software_ = probe_->done(), probe_.reset();
#endif
        return software_;
    }

private:
    int software_ = -1;
#if defined(__linux__) && !defined(__ANDROID__)
    std::unique_ptr<GlProbe> probe_;
#endif
};

// The window's renderer: accelerated with vsync where there is a graphics
// driver, else SDL's software one (unless SDL_RENDER_DRIVER asks for one).
render::RendererPtr windowRenderer(SDL_Window* window, RendererChoice& choice) {
    render::RendererPtr r;
    if (choice.software() == 1) r.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    if (!r) r.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!r) r.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    return r;
}

struct ScriptedClick {
    std::optional<eng::Vec2> at;
    int stage = 0; // 0 waiting, 1 pressed, 2 done
};

// The game's icon on the window (the task bar, the window switcher).
void setWindowIcon(SDL_Window* window, const std::filesystem::path& contentDir) {
    constexpr int kSize = 128;
    std::vector<uint8_t> rgba;
    std::string error;
    if (!render::svgToBytes()(contentDir / "art" / "app_icon.svg", kSize, kSize, rgba, error)) return;
    render::SurfacePtr icon(
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32));
    if (icon) SDL_SetWindowIcon(window, icon.get());
}

void toggleFullscreen(SDL_Window* window) {
    const bool full = SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void pushMouse(Uint32 type, eng::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<int>(at.x), e.motion.y = static_cast<int>(at.y);
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(at.x), e.button.y = static_cast<int>(at.y);
    }
    SDL_PushEvent(&e);
}

} // namespace

struct WindowGame::State {
    const Options o;
    SdlSession session;
    render::WindowPtr window;
    std::unique_ptr<eng::Runtime> rt;
    MixerAudio* mixer = nullptr;
    LateAudio* audio = nullptr; // the runtime's sound until the device opens after the first frame
    render::RasterStore ahead;
    render::RendererPtr renderer;
    std::unique_ptr<render::FrameRenderer> drawing;
    EventFeed events;
    ScriptedClick click{o.clickAt};
    std::vector<eng::Vec2> presses; // engine positions of pointer presses, for scripted runs
    bool overlay = false, closed = false, over = false;
    long frames = 0;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = 0;
    double running = 0; // seconds of unscaled game time
    // The overlay shows the mean of the last 15 frames: a number that changes
    // every frame cannot be read, and its text would be drawn anew each time.
    float frameTime = static_cast<float>(kFrameSeconds), frameSum = 0;
    int framesSummed = 0;

    explicit State(const Options& options) : o(options) {}
    eng::Vec2 outputSize() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer.get(), &w, &h);
        return eng::Vec2{static_cast<float>(w), static_cast<float>(h)};
    }
    bool step(float dt);
    void openAudio();
};

void WindowGame::State::openAudio() {
    std::string audioError;
    if (auto device = MixerAudio::open(o.contentDir, audioError)) {
        mixer = device.get();
        audio->open(std::move(device));
    } else {
        audio->open(std::make_unique<SilentAudio>());
        rt->log().warning("no audio device (" + audioError + "); the game runs silent");
    }
}

WindowGame::WindowGame(std::unique_ptr<State> state) : s_(std::move(state)) {}
WindowGame::~WindowGame() = default;

std::unique_ptr<WindowGame> WindowGame::open(const Options& o, int& code) {
#ifdef __GLIBC__
    // Big buffers (rasters, a window's pixels) go back to the system when
    // freed, rather than staying in the heap or in one arena per thread that
    // rasterised: several megabytes of a small game's memory.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
    auto s = std::make_unique<State>(o);
    code = -1;
    RendererChoice choice; // before SDL starts: it may ask a child process
    nameWindowClass();     // before the start thread: it sets variables of the environment
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"); // the mouse is the mouse, never a finger too
    // A software renderer's pixels go straight to the display, not through OpenGL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    // The runtime starts, and the first frame's pictures are rasterised, on
    // another thread while SDL, the window and its renderer start here: each
    // takes tens of milliseconds, and the player would wait for the sum. The
    // window's size in pixels is not known yet: the size asked for is the
    // guess; a window that comes out otherwise draws its first frame from scratch.
    const int pixelsWide = kWidth, pixelsHigh = kHeight;
    eng::RuntimeConfig config;
    config.contentDir = o.contentDir;
    config.settingsFile = o.settingsFile;
    config.fallbackScene = o.fallbackScene;
    config.language = o.language;
    config.systemLocales = preferredLocales(o.systemLocales);
    config.screenSize = {static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)};
    s->rt = std::make_unique<eng::Runtime>(config);
    eng::Runtime& rt = *s->rt;
    if (o.seed) rt.random().seed(*o.seed);
    rt.log().setSink([](const eng::LogLine& l) {
        if (l.level != eng::LogLevel::Info)
            eng::printTo(stderr, {"recycle-workshop: ", eng::toString(l.level), ": ", l.text, "\n"});
    });
    rt.setApp(std::make_unique<WindowAppServices>(rt, o.online));
    if (o.makeAds) rt.setAds(o.makeAds(rt));
    auto late = std::make_unique<LateAudio>(rt); // the device opens after the first frame (openAudio)
    s->audio = late.get();
    rt.setAudio(std::move(late));
    rt.setService(std::make_shared<eng::ArtImages>(render::svgToBytes()));

    // Until it is joined, the thread alone touches the runtime. The text's
    // cache is made beside it: finding and opening the fonts takes a few
    // milliseconds, and the window's cache finds them ready.
    std::optional<render::TextCache> aheadText;
    std::string startError;
    auto fonts = [&] {
        aheadText.emplace(nullptr);
        aheadText->keepSurfaces();
    };
    auto starting = [&] {
#ifdef __EMSCRIPTEN__
        fonts();
        startError = rt.start();
#else
        std::thread finding(fonts);
        startError = rt.start();
        finding.join();
#endif
        if (startError.empty()) render::rasteriseAhead(rt, pixelsWide, pixelsHigh, o.contentDir, s->ahead, &*aheadText);
    };
    // SDL, the window and its renderer start meanwhile.
    auto window = [&]() -> SDL_Window* {
        s->session.begin();
        if (!s->session.ok || invisibleDriver()) return nullptr;
        // High density: the drawing is made at the drawable's own pixel size.
        Uint32 flags =
            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        s->window.reset(SDL_CreateWindow("Recycle Workshop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                         kHeight, flags));
        if (!s->window) return nullptr;
        SDL_SetWindowMinimumSize(s->window.get(), 320, 180);
        s->renderer = windowRenderer(s->window.get(), choice);
        return s->window.get();
    };
#ifdef __EMSCRIPTEN__
    // A page has one thread: one after the other.
    starting();
    window();
#else
    std::thread thread(starting);
    window();
    thread.join();
#endif
    if (!s->window) return nullptr;
    code = 1;
    if (!s->renderer) {
        eng::printTo(stderr, {"recycle-workshop: no renderer for the window: ", SDL_GetError(), "\n"});
        return nullptr;
    }
    if (!startError.empty()) {
        eng::printTo(stderr, {"recycle-workshop: ", startError, "\n"});
        return nullptr;
    }
    s->drawing = std::make_unique<render::FrameRenderer>(s->renderer.get(), o.contentDir);
    s->drawing->art().useStore(&s->ahead);
    if (aheadText) s->drawing->text().takeFrom(*aheadText);
    rt.setService<eng::FrameCapture>(std::make_shared<render::RendererCapture>(*s->drawing));
    s->last = SDL_GetPerformanceCounter();
    code = 0;
    return std::unique_ptr<WindowGame>(new WindowGame(std::move(s)));
}

// One game step with what the player did since the last; false when the game is over.
bool WindowGame::State::step(float dt) {
    if (o.beforeStep) o.beforeStep(*rt, frames + 1);
    rt->step(dt);
    if (std::optional<bool> full = rt->app().takeFullScreenRequest())
        SDL_SetWindowFullscreen(window.get(), *full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    running += dt;
    ++frames;
    if (rt->input().pointerPressed()) presses.push_back(rt->input().pointerPosition());
    if (mixer) mixer->update(*rt);
    return !rt->quitRequested() && !(o.frames > 0 && frames >= o.frames);
}

bool WindowGame::frame() {
    State& s = *s_;
    eng::Runtime& rt = *s.rt;
    if (s.over || s.closed || rt.quitRequested()) return false;
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    // Scripted runs count the game's own (clamped) time, so a busy machine
    // takes longer but sees the same game.
    if (s.o.quitAfterSeconds > 0 && s.running >= s.o.quitAfterSeconds) return false;
    if (s.click.at && s.click.stage == 0 && s.running >= 1.0) {
        pushMouse(SDL_MOUSEMOTION, *s.click.at), pushMouse(SDL_MOUSEBUTTONDOWN, *s.click.at);
        s.click.stage = 1;
    } else if (s.click.stage == 1) {
        pushMouse(SDL_MOUSEBUTTONUP, *s.click.at);
        s.click.stage = 2;
    }

    eng::Vec2 out = s.outputSize();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(s.window.get(), &ww, &wh);
    s.events.setSizes(out, ww, wh);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowAction action = s.events.feed(e, rt.input());
        if (action == WindowAction::Quit) s.closed = true;
        else if (action == WindowAction::ToggleOverlay) s.overlay = s.o.debug && !s.overlay;
        else if (action == WindowAction::ToggleFullscreen) toggleFullscreen(s.window.get());
        else if (action == WindowAction::AwayChanged) rt.setSuspended(s.events.away());
    }
    s.events.endEvents();
    if (s.closed) return false;
    if (out.x >= 1 && out.y >= 1 && !(out == rt.screenSize())) rt.setScreenSize(out);

    const Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - s.last) / static_cast<double>(s.freq));
    s.last = now;
    dt = std::clamp(dt, 0.0f, kLongestFrame);
    if (s.o.fixedSteps) {
        for (int k = 0; k < std::max(1, s.o.stepsPerFrame) && !s.over; ++k)
            s.over = !s.step(static_cast<float>(kFrameSeconds));
    } else {
        s.over = !s.step(dt);
    }

    s.drawing->draw(rt);
    if (s.frames == 1) {
        s.drawing->art().useStore(nullptr);
        s.ahead.clear(); // what the first frame did not take
    }
    if (s.overlay) s.drawing->drawDebugOverlay(rt, s.frameTime);
    SDL_RenderPresent(s.renderer.get());
    if (s.o.afterFrame) s.o.afterFrame(rt);
    if (s.frames == 1 && s.o.readyFd >= 0) {
        // For start-up timing: whoever waits on the other end learns the window is showing.
        (void)!write(s.o.readyFd, "1", 1);
        close(s.o.readyFd);
    }
    // Off the start's path: what the game asked of it so far plays now. A page
    // shows its frame only when this returns, so there the device waits a frame more.
#ifdef __EMSCRIPTEN__
    constexpr long kAudioFrame = 2;
#else
    constexpr long kAudioFrame = 1;
#endif
    if (!s.audio->opened() && s.frames >= kAudioFrame) s.openAudio();
    if (s.frames == 1) {
        // Off the start's path too (asking the system for its devices and drawing the icon
        // took 3-4 ms of it). Gamepads are welcome, not needed: without them the keys still play.
        setWindowIcon(s.window.get(), s.o.contentDir);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) s.events.openGamepads();
    }

#ifndef __EMSCRIPTEN__
    // A cap for drivers without vsync; with vsync the present has waited already. (A page's
    // frames come from the browser, at its display's pace; a scripted run goes as fast as it draws.)
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(s.freq);
    if (spent < kFrameSeconds && !s.o.fixedSteps) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000));
#endif
    s.frameSum +=
        static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(s.freq));
    if (++s.framesSummed == 15) s.frameTime = s.frameSum / 15, s.frameSum = 0, s.framesSummed = 0;
    return !s.over;
}

int WindowGame::finish() {
    State& s = *s_;
    eng::Runtime& rt = *s.rt;
    const Options& o = s.o;
    if (o.onEnd) o.onEnd(rt, s.frames, rt.quitRequested());
    rt.notifyQuit();

    int code = 0;
    if (!rt.fatalError().empty()) {
        eng::printTo(stderr, {"recycle-workshop: ", rt.fatalError(), "\n"});
        code = 1;
    }
    if (!o.screenshotDir.empty()) {
        // The last frame again, read back before it is shown.
        std::error_code ec;
        std::filesystem::create_directories(o.screenshotDir, ec);
        s.drawing->draw(rt);
        render::SurfacePtr shot = render::readTarget(s.renderer.get());
        std::filesystem::path file = o.screenshotDir / render::screenshotName(static_cast<int>(s.frames));
        std::string error = shot ? "" : file.string() + ": " + SDL_GetError();
        if (!shot || !render::writePng(shot.get(), file, error)) {
            eng::printTo(stderr, {"recycle-workshop: screenshot ", error, "\n"});
            code = 1;
        }
    }
    if (o.quitAfterSeconds > 0) {
        // One line for scripted runs: what the window saw.
        nlohmann::json j;
        j["frames"] = s.frames;
        j["scenes"] = rt.scenes().entered();
        j["finalScene"] = rt.scenes().activeBuildIndex();
        j["presses"] = nlohmann::json::array();
        for (eng::Vec2 p : s.presses) j["presses"].push_back({p.x, p.y});
        j["screen"] = {rt.screenSize().x, rt.screenSize().y};
        j["audio"] = s.mixer ? "mixer" : "silent";
        eng::printTo(stdout, {j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "\n"});
    }
    return code;
}

int run(const Options& o) {
    int code = -1;
    std::unique_ptr<WindowGame> game = WindowGame::open(o, code);
    if (!game) return code;
    while (game->frame()) {
    }
    return game->finish();
}

} // namespace sdl
