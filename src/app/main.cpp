/*
 * Starts the program: reads the command line into two sets of options, one for the headless
 * backend and one for the window, finds the content and the settings file, and hands over to one
 * backend or to the content check. Values both can use are copied into both sets after the
 * parsing, once the content and settings paths are final. An input script given for a window is
 * turned into hooks that make the window run like a headless one. The exit code is 2 for a bad
 * argument or script, 1 when no content or window is available, and otherwise comes from what was
 * run.
 */
#include "backends/headless/HeadlessBackend.hpp"
#include "ads/HouseAds.hpp"
#include "backends/sdl/ProgramFolder.hpp"
#include "backends/sdl/SdlBackend.hpp"
#ifdef __EMSCRIPTEN__
#include "app/WebPage.hpp"
#endif
#include "engine/ContentDir.hpp"
#include "engine/Log.hpp"
#include "engine/Settings.hpp"
#include "engine/Strings.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Nothing ties this list to the parser in main(), so an option added or changed there must be
// changed here by hand. It goes to stdout even after an unknown option, while the error itself
// goes to stderr.
void usage() {
    std::fputs(
        "usage: recycle-workshop [options]\n"
        "  --headless             run without a window (60 frames per second of game time)\n"
        "  --frames N             stop after N frames (headless: default 600; a window: with --input)\n"
        "  --input FILE           replay a pointer script (docs/headless.md); in a window the game\n"
        "                         then steps 1/60 s a frame and prints the headless report at the end\n"
        "  --steps-per-frame N    window with --input: game frames run for each frame shown (default 1)\n"
        "  --screenshot-dir DIR   write PNG screenshots there (window: the last frame)\n"
        "  --screenshot-every N   headless: a screenshot every N frames (and one at exit)\n"
        "  --settings FILE        keep the stored settings in FILE\n"
        "  --content DIR          read the game's content from DIR (default: $RECYCLE_WORKSHOP_CONTENT,\n"
        "                         else the installed content beside the program)\n"
        "  --offline / --online   report no network connection / a connection\n"
        "  --language CODE        speak this language in this run (en, de, fr, ...; not stored)\n"
        "  --house-ads            headless: show the game's own adverts instead of recording them\n"
        "  --seed N               seed the random numbers (headless and scripted: 1 unless given; window: new each start)\n"
        "  --fullscreen           window: fill the screen (F11 or Alt+Enter toggles it)\n"
        "  --debug                window: F1 shows the debug overlay\n"
        "  --quit-after-seconds S window: close after S seconds of game time (scripted runs)\n"
        "  --click-at X,Y         window: click at window pixel X,Y (from the top left) after 1 s\n"
        "  --ready-fd N           window: write one byte to file descriptor N once the first frame is shown\n"
        "  --check-content        read every scene and template, report problems and exit\n"
        "  --version              print the version and exit\n"
        "  --help                 list the options and exit\n"
        "\n"
        "Playing without a mouse or a touch screen: the arrow keys and Tab move a yellow\n"
        "ring over what can be touched, Enter or Space acts on it (a thing picked up is\n"
        "then put where the ring goes next, green), Escape goes back and closes popups.\n"
        "A gamepad's d-pad or stick, A and B do the same. For one switch, the settings\n"
        "file's \"Scanning\": 1000, 1500, 2000 or 3000 moves the ring by itself every that many\n"
        "milliseconds (any other number above 0: 1500), and Space, Enter or A acts.\n",
        stdout);
}

// Takes a null value, which is what main() passes when the flag is the last argument. On failure
// the message is printed here and out keeps its old value.
bool intArg(const char* flag, const char* value, int& out) {
    char* end = nullptr;
    long v = value ? std::strtol(value, &end, 10) : 0;
    // The upper bound keeps the value within an int and also catches overflow, as strtol then
    // returns the largest long. For "12x" end stops at the x, so it is refused.
    if (!value || *end || v < 0 || v > 100000000) {
        eng::printTo(stderr, {"recycle-workshop: ", flag, " needs a whole number\n"});
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool seedArg(const char* value, std::uint64_t& out) {
    char* end = nullptr;
    // strtoull sets errno on failure but does not clear it on success, so an older ERANGE would
    // refuse a good seed.
    errno = 0;
    // strtoull takes "-1" and wraps it round to the largest value, so a leading minus is turned
    // away before the call.
    unsigned long long v = value && *value != '-' ? std::strtoull(value, &end, 10) : 0;
    // On overflow the result is 18446744073709551615, which is also a valid seed; only errno tells
    // the two apart.
    if (!value || *value == '-' || !*value || *end || errno == ERANGE) {
        std::fputs("recycle-workshop: --seed needs a whole number from 0 to 18446744073709551615\n", stderr);
        return false;
    }
    out = v;
    return true;
}

bool secondsArg(const char* value, double& out) {
    char* end = nullptr;
    double v = value ? std::strtod(value, &end) : 0;
    // Written as !(v > 0) so that "nan" is refused along with zero and negative numbers; the upper
    // bound refuses "inf".
    if (!value || *end || !(v > 0) || v > 86400) {
        std::fputs("recycle-workshop: --quit-after-seconds needs a number of seconds\n", stderr);
        return false;
    }
    out = v;
    return true;
}

bool pointArg(const char* value, std::optional<eng::Vec2>& out) {
    float x = 0, y = 0;
    char tail = 0;
    // The extra %c catches trailing text: "10,20" gives two conversions and passes, "10,20x" gives
    // three and "10" gives one, and both are refused.
    if (!value || std::sscanf(value, "%f,%f%c", &x, &y, &tail) != 2 || x < 0 || y < 0) {
        std::fputs("recycle-workshop: --click-at needs X,Y in window pixels\n", stderr);
        return false;
    }
    out = eng::Vec2{x, y};
    return true;
}

// A window played by an input script, as the headless backend plays it: the same
// steps and seed, the recording advert service unless --house-ads, and the same report.
bool scriptedWindow(const std::filesystem::path& file, int frames, std::uint64_t seed, sdl::Options& w) {
    // Shared, because the beforeStep hook keeps using the script after this function has returned,
    // and a std::function has to be copyable.
    auto script = std::make_shared<headless::InputScript>();
    try {
        *script = headless::InputScript::load(file);
    } catch (const std::exception& e) {
        eng::printTo(stderr, {"recycle-workshop: ", e.what(), "\n"});
        return false;
    }
    w.fixedSteps = true;
    w.frames = frames;
    w.seed = seed;
    w.beforeStep = [script](eng::Runtime& rt, long step) { script->apply(rt, static_cast<int>(step)); };
    w.onEnd = [seed](eng::Runtime& rt, long steps, bool quit) {
        // An error comes first: a run that failed and was then quit is reported as failed.
        headless::RunEnd end = !rt.fatalError().empty() ? headless::RunEnd::Error
                               : quit                   ? headless::RunEnd::Quit
                                                        : headless::RunEnd::Frames;
        eng::printTo(stdout, {headless::reportLine(rt, static_cast<int>(steps), end, seed), "\n"});
        // Output to a pipe or a file is buffered, so the report is pushed out at once instead of
        // waiting for the program to exit.
        std::fflush(stdout);
    };
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool isHeadless = false, checkOnly = false;
    headless::Options h;
    sdl::Options w;
    // Three states: left empty, neither --online nor --offline was given.
    std::optional<bool> online;
    std::filesystem::path settings = eng::Settings::defaultFile();
    bool defaultSettings = true;
    std::filesystem::path content, language;
    bool framesGiven = false;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Null at the last argument. The number helpers check for that themselves, and their
        // callers step over the value; needs() does both.
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needs = [&](std::filesystem::path& out) {
            if (!next) {
                eng::printTo(stderr, {"recycle-workshop: ", a, " needs a value\n"});
                return false;
            }
            out = next;
            // Steps over the value, so the loop does not read it as an option. The loop's own i is
            // changed, as the lambda captures by reference.
            ++i;
            return true;
        };
        if (a == "--headless") isHeadless = true;
        else if (a == "--frames") {
            if (!intArg("--frames", next, h.frames)) return 2;
            // Remembered because h.frames already holds the headless default, which a window must
            // not take over.
            ++i, framesGiven = true;
        } else if (a == "--steps-per-frame") {
            if (!intArg("--steps-per-frame", next, w.stepsPerFrame)) return 2;
            ++i;
        } else if (a == "--screenshot-every") {
            if (!intArg("--screenshot-every", next, h.screenshotEvery)) return 2;
            ++i;
        } else if (a == "--input") {
            if (!needs(h.inputScript)) return 2;
        } else if (a == "--screenshot-dir") {
            if (!needs(h.screenshotDir)) return 2;
            w.screenshotDir = h.screenshotDir;
        } else if (a == "--quit-after-seconds") {
            if (!secondsArg(next, w.quitAfterSeconds)) return 2;
            ++i;
        } else if (a == "--click-at") {
            if (!pointArg(next, w.clickAt)) return 2;
            ++i;
        } else if (a == "--ready-fd") {
            if (!intArg("--ready-fd", next, w.readyFd)) return 2;
            ++i;
        } else if (a == "--settings") {
            if (!needs(settings)) return 2;
            defaultSettings = false;
        } else if (a == "--content") {
            if (!needs(content)) return 2;
        } else if (a == "--language") {
            if (!needs(language)) return 2;
            // An empty code would look the same as no --language at all, so it is refused instead
            // of being dropped silently.
            if (language.empty()) {
                std::fputs("recycle-workshop: --language needs a language code (en, de, fr, ...); \"\" is not one\n",
                           stderr);
                return 2;
            }
        } else if (a == "--seed") {
            // Read once and put in both sets, as the backend is not known until all the arguments
            // are read.
            std::uint64_t seed = 0;
            if (!seedArg(next, seed)) return 2;
            h.seed = seed;
            w.seed = seed;
            ++i;
        } else if (a == "--offline") online = false;
        else if (a == "--online") online = true;
        else if (a == "--house-ads") h.makeAds = [](eng::Runtime& rt) { return makeHouseAds(rt); };
        else if (a == "--fullscreen") w.fullscreen = true;
        else if (a == "--debug") w.debug = true;
        else if (a == "--check-content") checkOnly = true;
        else if (a == "--help" || a == "-h") {
            // Acts at once: later arguments are not looked at, but a bad one before it has already
            // ended the program.
            usage();
            return 0;
        } else if (a == "--version") {
            std::fputs("recycle-workshop " RW_VERSION "\n", stdout);
            return 0;
        } else {
            eng::printTo(stderr, {"recycle-workshop: unknown option ", a, "\n"});
            usage();
            return 2;
        }
    }
    // Installed: the data folder beside bin/. In a build tree: its link to the sources.
    std::filesystem::path programDir = sdl::programFolder();
    // Only an argv[0] with a slash is a path. A bare name was found through PATH, and absolute()
    // would wrongly place it in the current folder. Started as build/game from /src, the folder is
    // /src/build.
    if (programDir.empty() && argv[0] && std::strchr(argv[0], '/'))
        programDir = std::filesystem::absolute(argv[0]).parent_path();
    eng::ContentSearch found =
        eng::findContent(content, std::getenv(eng::kContentEnvVar), programDir, {RW_CONTENT_FROM_PROGRAM, "content"});
    // An empty text means that content was found. The content check needs it too, so this comes
    // before every way of running.
    if (std::string problem = eng::contentProblem(found); !problem.empty()) {
        eng::printTo(stderr, {"recycle-workshop: ", problem, "\n"});
        return 1;
    }
    content = found.dir;
    // Applies to the default place only: the folder of a file named with --settings is left alone,
    // and a content check needs no settings. The tests stand first so that makePrivate() does not
    // run in those cases.
    if (std::string problem;
        defaultSettings && !checkOnly && !eng::Settings::makePrivate(settings.parent_path(), problem, ::getuid())) {
        eng::printTo(stderr, {"recycle-workshop: warning: ", problem, "; the settings are kept for this run only\n"});
        // Not a reason to stop: the game still runs, with an empty path in place of the file.
        settings.clear();
    }
    // Has to follow the steps above, which may still replace the content folder and clear the
    // settings path.
    h.settingsFile = w.settingsFile = settings;
    h.contentDir = w.contentDir = content;
    h.online = w.online = online;
    h.language = w.language = language.string();
    h.systemLocales = w.systemLocales = eng::systemLocales();
    // A scene that cannot be loaded sends the child to the main menu, not to a loading bar that never ends.
    h.fallbackScene = w.fallbackScene = 1;

    // Comes before the choice of backend, so the check opens no window with or without --headless.
    if (checkOnly) return headless::checkContent(content, headless::standardOutput());
    if (!isHeadless) {
        // h.makeAds doubles as the --house-ads flag. A window played by hand shows the house
        // adverts; one played by a script shows them only with that flag.
        if (h.inputScript.empty() || h.makeAds) w.makeAds = [](eng::Runtime& rt) { return makeHouseAds(rt); };
        // Without --frames the script gets 0, not the headless default. h.seed is used even when
        // no --seed was given, so that a scripted window repeats the headless run.
        if (!h.inputScript.empty() && !scriptedWindow(h.inputScript, framesGiven ? h.frames : 0, h.seed, w)) return 2;
#ifdef __EMSCRIPTEN__
        // Returns while the game runs on in the browser's callbacks, so nothing stored in w may
        // refer to main()'s local variables.
        return web::start(w);
#else
        int code = sdl::run(w);
        // A negative code means that no window could be opened; others are the game's own result
        // and are passed on.
        if (code >= 0) return code;
        std::fputs("recycle-workshop: no window could be opened; run with --headless (or use a display)\n", stderr);
        return 1;
#endif
    }
    return headless::run(h, headless::standardOutput());
}
