/*
 * Plays the game without a window and sums the run up as one JSON line, or loads its scenes and
 * templates just to list what is wrong with them. A run builds a runtime from the options, puts
 * its own services in place before starting it, and then takes each frame through scripted input,
 * the step, the caller's hook and a possible screenshot. The services gather their records during
 * the run, and the report reads them back at the end. The exit code is 2 for a bad script or
 * screenshot setup, 1 for a later failure and 0 otherwise.
 */
#include "backends/headless/HeadlessBackend.hpp"

#include "backends/headless/Screenshots.hpp"
#include "backends/render/ArtRaster.hpp"

#include "engine/SceneLoader.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <streambuf>

namespace headless {

namespace {

// Passes every byte on to C's stdout at once, as the standard stream does
// when it keeps in step with stdio.
class StdoutBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override {
        // An eof argument means there is no character to write, and any value other than eof
        // reports success.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        // fputc returns the byte as an unsigned char, so writing 0xFF gives 255 and is not taken
        // for EOF.
        return std::fputc(traits_type::to_char_type(c), stdout) == EOF ? traits_type::eof() : c;
    }
    // Longer text goes out in one fwrite instead of byte by byte through overflow(). A short count
    // tells the stream that the write failed.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), stdout));
    }
    int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
};

} // namespace

std::ostream& standardOutput() {
    // The buffer has to come first: the stream keeps a pointer to it, and statics are destroyed in
    // reverse order.
    static StdoutBuffer buffer;
    static std::ostream out(&buffer);
    return out;
}

std::string reportLine(eng::Runtime& rt, int frames, RunEnd end, std::uint64_t seed) {
    // This JSON type sorts its keys, so the order of the assignments below does not show in the
    // output.
    nlohmann::json j;
    j["frames"] = frames;
    j["seed"] = seed;
    j["scenes"] = rt.scenes().entered();
    j["finalScene"] = rt.scenes().activeBuildIndex();
    nlohmann::json log = nlohmann::json::array();
    for (auto& l : rt.log().lines()) {
        nlohmann::json line{{"level", eng::toString(l.level)}, {"text", l.text}};
        if (!l.context.empty()) line["context"] = l.context;
        log.push_back(line);
    }
    j["log"] = log;
    // The cast leaves "urls" out when other app services are installed; the sound sections below
    // depend on the recorder in the same way.
    if (auto* app = dynamic_cast<eng::RecordingAppServices*>(&rt.app())) j["urls"] = app->urls;
    nlohmann::json ads = nlohmann::json::array();
    for (const eng::AdRecord& r : rt.ads().records()) {
        nlohmann::json entry{{"frame", r.frame}};
        if (r.call.empty()) entry["outcome"] = r.outcome;
        else entry["call"] = r.call;
        ads.push_back(entry);
    }
    j["ads"] = ads;
    if (auto* audio = dynamic_cast<eng::AudioRecorder*>(&rt.audio())) {
        nlohmann::json sounds = nlohmann::json::array(), duck = nlohmann::json::array();
        nlohmann::json pauses = nlohmann::json::array();
        for (const eng::AudioEvent& e : audio->events) {
            if (e.action == "duck") {
                // Rounds to three decimals, so 0.33333 is written as 0.333.
                duck.push_back({{"frame", e.frame}, {"level", std::round(e.level * 1000) / 1000}});
            } else if (e.action == "play" || e.action == "oneShot") {
                nlohmann::json s{{"clip", e.clip},
                                 {"channel", e.source},
                                 {"frame", e.frame},
                                 {"seconds", std::round(rt.voices().seconds(rt, e.clip) * 1000) / 1000}};
                if (e.voice) s["voice"] = true;
                sounds.push_back(s);
            } else if (e.action == "pause" || e.action == "resume") {
                pauses.push_back({{"frame", e.frame}, {"sound", e.action}});
            }
        }
        j["sounds"] = sounds;
        j["duck"] = duck;
        // Unlike "sounds" and "duck", which appear even when empty, this key is left out if
        // nothing was paused or resumed.
        if (!pauses.empty()) j["pauses"] = pauses;
    }
    // Indexed by the value of RunEnd, so both must keep the same order: Quit is 1 and gives
    // "quit".
    static const char* const kEnds[] = {"frames", "quit", "error"};
    j["end"] = kEnds[static_cast<int>(end)];
    if (!rt.fatalError().empty()) j["error"] = rt.fatalError();
    // An indent of -1 keeps the report on one line. The default error handler would throw on
    // invalid UTF-8 and lose the whole report.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Carries on after a bad scene or template so that one pass lists them all; only a build list that
// fails to load ends it early. With two bad scenes out of ten it prints "10 scenes checked, 2
// problems" and returns 1.
int checkContent(const std::filesystem::path& contentDir, std::ostream& out) {
    eng::RuntimeConfig config;
    config.contentDir = contentDir;
    eng::Runtime rt(config);
    int problems = 0;
    if (std::string e = rt.scenes().loadBuildList(); !e.empty()) {
        out << e << "\n";
        return 1;
    }
    if (const std::string& e = rt.strings().problem(); !e.empty()) {
        out << e << "\n";
        ++problems;
    }
    const auto& list = rt.scenes().buildList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            eng::SceneLoader::loadScene(rt, contentDir / "scenes" / (list[i] + ".json"), list[i], static_cast<int>(i));
        } catch (const eng::ContentError& e) {
            out << e.what() << "\n";
            ++problems;
        }
    }
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(contentDir / "templates", ec)) {
        try {
            // Called only for the exception it may throw; the template name is the file name
            // without its extension.
            rt.scenes().sceneTemplate(entry.path().stem().string());
        } catch (const eng::ContentError& e) {
            out << e.what() << "\n";
            ++problems;
        }
    }
    out << list.size() << " scenes checked, " << problems << (problems == 1 ? " problem" : " problems") << "\n";
    return problems ? 1 : 0;
}

int run(const Options& o, std::ostream& report, const FrameHook& onFrame) {
    InputScript script;
    if (!o.inputScript.empty()) {
        try {
            script = InputScript::load(o.inputScript);
        } catch (const std::exception& e) {
            eng::printTo(stderr, {"recycle-workshop: ", e.what(), "\n"});
            return 2;
        }
    }
    eng::RuntimeConfig config;
    config.contentDir = o.contentDir;
    config.settingsFile = o.settingsFile;
    config.fallbackScene = o.fallbackScene;
    config.language = o.language;
    config.systemLocales = o.systemLocales;
    eng::Runtime rt(config);
    // Seeded before start(), so that random numbers drawn while the first scene starts repeat as
    // well.
    rt.random().seed(o.seed);
    rt.setApp(std::make_unique<HeadlessAppServices>(rt, o.online));
    if (o.makeAds) rt.setAds(o.makeAds(rt));
    // The recorder gets the address of this counter. It is 0 during start(), and the loop advances
    // it before each step.
    long frameNumber = 0;
    rt.setAudio(std::make_unique<eng::AudioRecorder>(&frameNumber));
    rt.setService(std::make_shared<eng::ArtImages>(render::svgToBytes()));
    // Made on first use: a run without screenshots or captures draws nothing.
    auto offscreen = std::make_shared<render::OffscreenRenderer>(o.contentDir);
    rt.setService<eng::FrameCapture>(offscreen);
    Screenshots shots(o.screenshotDir, o.screenshotEvery, *offscreen);
    if (std::string error; !shots.prepare(error)) {
        eng::printTo(stderr, {"recycle-workshop: ", error, "\n"});
        return 2;
    }

    if (std::string error = rt.start(); !error.empty()) {
        eng::printTo(stderr, {"recycle-workshop: ", error, "\n"});
        return 1;
    }
    int frame = 0;
    while (frame < o.frames && !rt.quitRequested()) {
        // Counts from 1, as the script does, and input goes in before the step so that this frame
        // can react to it.
        frameNumber = ++frame;
        script.apply(rt, frame);
        rt.step(kFrameTime);
        // Worked out after the step, since the step itself may ask to quit: a quit in frame 40 of
        // 600 makes 40 the last.
        bool last = frame == o.frames || rt.quitRequested();
        if (onFrame) onFrame(rt, frame, last);
        if (std::string error; !shots.afterFrame(rt, frame, last, error)) {
            eng::printTo(stderr, {"recycle-workshop: screenshot: ", error, "\n"});
            rt.notifyQuit();
            return 1;
        }
    }
    // Comes before the report, so that whatever gets logged while quitting is still included.
    rt.notifyQuit();
    // A fatal error outranks a quit, and the report is printed in either case.
    RunEnd end = !rt.fatalError().empty() ? RunEnd::Error : rt.quitRequested() ? RunEnd::Quit : RunEnd::Frames;
    report << reportLine(rt, frame, end, o.seed) << "\n";
    if (end == RunEnd::Error) {
        eng::printTo(stderr, {"recycle-workshop: ", rt.fatalError(), "\n"});
        return 1;
    }
    return 0;
}

} // namespace headless
