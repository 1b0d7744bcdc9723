/*
 * Drives eng::SceneLoader with scenes written as text and checks either the objects that come out
 * or the wording of the eng::ContentError that is thrown. Broken snippets go through loadError,
 * which wraps them in a scene and turns the exception into a string, so an empty string means the
 * scene loaded. Tests that need templates of their own write them to a temporary folder and point
 * a new eng::Runtime at it before they parse. The nesting test also runs its folder through
 * headless::checkContent, which holds the loader and the content check to the same limits.
 */
#include "backends/headless/HeadlessBackend.hpp"
#include "engine/Collider2D.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Sprite.hpp"
#include "engine/Ui.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"

#include <fstream>
#include <sstream>

using testing_support::GameHarness;

#include "support/ProbeTarget.hpp"

namespace {

// The objects text is pasted between the brackets unparsed, so a snippet may hold a syntax error
// and still reach the loader. A ContentError becomes the returned string; an exception of another
// type escapes and fails the calling test.
std::string loadError(GameHarness& g, const std::string& objects) {
    std::string text = "{\"format\": 1, \"objects\": [" + objects + "]}";
    try {
        eng::SceneLoader::parseScene(g.rt(), text, "scenes/test.json", "test", 0);
    } catch (const eng::ContentError& e) {
        return e.what();
    }
    return "";
}

// Longer than a file name may be: the system refuses it rather than finding nothing.
// clang-format off
#define LONG_NAME "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
// clang-format on

struct BrokenScene {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores, as gtest demands.
    const char* name;
    // One object of the scene's list, so paths in the messages start at /objects/0.
    const char* objects;
    // Looked for anywhere in the error, so it may leave out the file name in front or stop before
    // a part that varies.
    const char* message;
};

// Cases print as their names in gtest's output, not as raw bytes.
void PrintTo(const BrokenScene& c, std::ostream* os) { *os << c.name; }

// The huge numbers are picked to look harmless once cut down: 4294967297 is 2^32 + 1 and would
// become 1 in 32 bits, 4294967551 is 2^32 + 255 and would become a valid byte, and
// 18446744073709551615 is 2^64 - 1 and would become -1. 1e39 fits a double but not a float, whose
// largest value is about 3.4e38, so the loader can name the field. 1e400 does not even fit a
// double, so the JSON parser stops first and the path is just "/".
const BrokenScene kBroken[] = {
    {"syntax", R"({"name": "A",})", "scenes/test.json: /: syntax error at byte"},
    {"unknownType", R"({"name": "A", "components": [{"type": "Nope"}]})",
     "scenes/test.json: /objects/0/components/0/type: unknown component type 'Nope'"},
    {"unknownField", R"({"name": "A", "components": [{"type": "SpriteRenderer", "colour": "#ffffff"}]})",
     "scenes/test.json: /objects/0/components/0/colour: 'SpriteRenderer' has no field 'colour'"},
    {"wrongType", R"({"name": "A", "components": [{"type": "SpriteRenderer", "size": "big"}]})",
     "scenes/test.json: /objects/0/components/0/size: expected an array of 2 numbers, found a string"},
    {"intAsFloat", R"({"name": "A", "components": [{"type": "Canvas", "sortingOrder": 1.5}]})",
     "/objects/0/components/0/sortingOrder: expected an integer, found a number with a fraction"},
    {"danglingRef", R"({"name": "A", "components": [{"type": "LoadingScene", "FillingBar": {"ref": "Missing/Bar"}}]})",
     "scenes/test.json: /objects/0/components/0/FillingBar: no object at 'Missing/Bar'"},
    {"refWithoutComponent", R"({"name": "A", "components": [{"type": "LoadingScene", "ads_Script": {"ref": "A"}}]})",
     "/objects/0/components/0/ads_Script: object 'A' has no component of the expected type"},
    {"badRefShape", R"({"name": "A", "components": [{"type": "LoadingScene", "LoadingBg": "A"}]})",
     "/objects/0/components/0/LoadingBg: expected a reference"},
    {"nameless", R"({"children": []})", "scenes/test.json: /objects/0: an object needs a \"name\""},
    {"unknownKey", R"({"name": "A", "posiiton": [0, 0]})", "/objects/0/posiiton: unknown object key 'posiiton'"},
    {"nestedError", R"({"name": "A", "children": [{"name": "B", "scale": [1]}]})",
     "/objects/0/children/0/scale: expected an array of 2 or 3 numbers"},
    {"missingTemplate",
     R"({"name": "A", "components": [{"type": "LoadingScene", "game_Manager": {"template": "Nope"}}]})",
     "/objects/0/components/0/game_Manager: template 'Nope' is unusable: templates/Nope.json: /: cannot open the file"},
    {"missingArt", R"({"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "no_such_art"}]})",
     "/objects/0/components/0/sprite: no picture art/no_such_art.svg"},
    {"badLayer", R"({"name": "A", "components": [{"type": "SpriteRenderer", "sortingLayer": "Front"}]})",
     "expected a sorting layer: \"Default\", \"Mold\" or \"Top\""},
    {"buttonUnknownMethod",
     R"({"name": "A", "components": [{"type": "Button", "onClick": [{"target": {"ref": "A"}, "component": "ProbeTarget", "method": "Fly"}]}]})",
     "/objects/0/components/0/onClick/0/method: 'ProbeTarget' has no method 'Fly'"},
    {"buttonWrongArg",
     R"({"name": "A", "components": [{"type": "Button", "onClick": [{"target": {"ref": "A"}, "component": "ProbeTarget", "method": "Flag", "arg": 3}]}]})",
     "/objects/0/components/0/onClick/0/arg: 'Flag' takes a boolean"},
    {"buttonTargetLacksComponent",
     R"({"name": "A", "components": [{"type": "Button", "onClick": [{"target": {"ref": "A"}, "component": "ProbeTarget", "method": "Hit"}]}]})",
     "/objects/0/components/0/onClick/0/target: object 'A' has no ProbeTarget"},
    {"componentIsANumber", R"({"name": "A", "components": [7]})",
     "scenes/test.json: /objects/0/components/0: a component needs a \"type\""},
    {"childrenIsAnObject", R"({"name": "A", "children": {"name": "B"}})",
     "scenes/test.json: /objects/0/children: expected an array"},
    {"childIsAString", R"({"name": "A", "children": ["B"]})",
     "scenes/test.json: /objects/0/children/0: expected an object"},
    {"hugeInt", R"({"name": "A", "layer": 4294967297})", "/objects/0/layer: expected an integer that fits 32 bits"},
    {"hugeUnsignedInt", R"({"name": "A", "components": [{"type": "Canvas", "sortingOrder": 18446744073709551615}]})",
     "/objects/0/components/0/sortingOrder: expected an integer that fits 32 bits"},
    {"hugeByte", R"({"name": "A", "components": [{"type": "VoskelMasking", "paintColor": [0, 0, 0, 4294967551]}]})",
     "/objects/0/components/0/paintColor/3: expected an integer from 0 to 255"},
    {"hugeFloat", R"({"name": "A", "position": [1e39, 0]})",
     "/objects/0/position/0: expected a number that fits a float"},
    {"pastADouble", R"({"name": "A", "position": [1e400, 0]})", "scenes/test.json: /: [json.exception.out_of_range"},
    {"longClipName", R"({"name": "A", "components": [{"type": "AudioSource", "clip": ")" LONG_NAME R"("}]})",
     "/objects/0/components/0/clip: no sound audio/xxxx"},
    {"longArtName", R"({"name": "A", "components": [{"type": "SpriteRenderer", "sprite": ")" LONG_NAME R"("}]})",
     "/objects/0/components/0/sprite: no picture art/xxxx"},
    {"longMeshArt",
     R"({"name": "A", "components": [{"type": "MeshRenderer", "material": {"textures": {"_MainTex": {"art": ")" LONG_NAME
     R"("}}}}]})",
     "/_MainTex/art: no picture art/xxxx"},
    {"climbingArt", R"({"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "../art/bg_menu"}]})",
     "/objects/0/components/0/sprite: '../art/bg_menu' is not a name inside art/"},
    {"absoluteClip", R"({"name": "A", "components": [{"type": "AudioSource", "clip": "/tmp/x"}]})",
     "/objects/0/components/0/clip: '/tmp/x' is not a name inside audio/"},
    {"climbingTemplate", R"({"template": "../templates/GameManager"})",
     "/objects/0/template: template '../templates/GameManager' is unusable: templates/: '../templates/GameManager' is not a name inside templates/"},
    {"hugeTexture",
     R"({"name": "A", "components": [{"type": "MeshRenderer", "material": {"textures": {"_MainTex": {"art": "scrub_dirt", "size": [1e30, 4]}}}}]})",
     "/_MainTex/size: expected a size from 1 to 4096 pixels"},
    {"negativeTexture",
     R"({"name": "A", "components": [{"type": "MeshRenderer", "material": {"textures": {"_MainTex": {"art": "scrub_dirt", "size": [-9.2e18, 4]}}}}]})",
     "/_MainTex/size: expected a size from 1 to 4096 pixels"},
    // Numbers that would overflow where they are used.
    {"hugeBrush", R"({"name": "A", "components": [{"type": "VoskelMasking", "brushSize": 23171}]})",
     "/objects/0/components/0/brushSize: expected a number from 1 to 999"},
    {"negativeBrush", R"({"name": "A", "components": [{"type": "VoskelMasking", "brushSize": -2147483647}]})",
     "/objects/0/components/0/brushSize: expected a number from 1 to 999"},
    {"hugeScaler", R"({"name": "A", "components": [{"type": "VoskelMasking", "resolutionScaler": 1e30}]})",
     "/objects/0/components/0/resolutionScaler: expected a number from 0.01 to 4"},
    {"hugeSizeAdjust", R"({"name": "A", "components": [{"type": "VoskelMasking", "canvasSizeAdjust": [0, 1e30]}]})",
     "/objects/0/components/0/canvasSizeAdjust: expected pixels within 4096"},
    {"hugeGunCounter",
     R"({"name": "A", "components": [{"type": "BoxCollider2D"}, {"type": "GunMaking", "counter": 2147483647}]})",
     "/objects/0/components/1/counter: counter cannot be more than 10000"},
    {"hugeSizeDelta", R"({"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [1e30, 10]}]})",
     "/objects/0/components/0/sizeDelta: expected sizes within 100000"},
    {"longText",
     R"({"name": "A", "components": [{"type": "Text", "text": ")" LONG_NAME LONG_NAME LONG_NAME LONG_NAME LONG_NAME
         LONG_NAME LONG_NAME LONG_NAME LONG_NAME LONG_NAME LONG_NAME LONG_NAME LONG_NAME LONG_NAME LONG_NAME LONG_NAME
             LONG_NAME R"("}]})",
     "/objects/0/components/0/text: the text is longer than 4096 bytes"},
};

// Carries the parameter and no state. Each test body builds its own GameHarness, so one broken
// scene cannot influence the next.
class SceneLoaderErrors : public testing::TestWithParam<BrokenScene> {};

} // namespace

// A scene that loads by mistake fails here too: loadError then returns "", in which none of the
// messages can be found.
TEST_P(SceneLoaderErrors, RefusedWithFilePathAndReason) {
    GameHarness g;
    std::string error = loadError(g, GetParam().objects);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << "got: " << error;
}

// The lambda names each test after its case instead of its index, so a single case can be picked
// with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Snippets, SceneLoaderErrors, testing::ValuesIn(kBroken),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SceneLoader, ResolvesForwardReferencesAndTemplateCopies) {
    GameHarness g;
    // Controller stands before Later in the list, so its reference names an object that comes
    // further down the text. The loader can settle such a reference only once the objects it may
    // point to exist.
    auto scene = eng::SceneLoader::parseScene(g.rt(), R"({"format": 1, "objects": [
        {"name": "Controller", "components": [{"type": "LoadingScene",
            "FillingBar": {"ref": "Later/Bar"}, "game_Manager": {"template": "GameManager"}}]},
        {"name": "Later", "position": [1, 2], "rotation": [0, 0, 90], "children": [
            {"name": "Bar", "position": [1, 0], "components": [{"type": "SpriteRenderer", "drawMode": "sliced"}]}]},
        {"template": "GameManager", "name": "CopiedManager", "position": [3, 0]}
    ]})",
                                              "scenes/test.json", "test", 0);
    auto* loading = scene->findPath("Controller")->getComponent<LoadingScene>();
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->FillingBar, scene->findPath("Later/Bar"));
    EXPECT_NE(loading->game_Manager, nullptr);
    // Children follow the parent's rotation: local (1, 0) under a 90 degree turn is (0, 1) from the parent.
    eng::Vec3 p = loading->FillingBar->position();
    // The parent stands at (1, 2) and the turned offset is (0, 1), which gives (1, 3). The
    // tolerance is there because the sine and cosine of 90 degrees are not exact in floating
    // point.
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    // The name and position written beside "template" win over those of the template, so the copy
    // is found under its new name.
    ASSERT_NE(scene->findRoot("CopiedManager"), nullptr);
    // The position was given as two numbers; z is then 0.
    EXPECT_EQ(scene->findRoot("CopiedManager")->localPosition, (eng::Vec3{3, 0, 0}));
}

TEST(SceneLoader, ABrokenSceneKeepsTheGameWhereItWas) {
    GameHarness g;
    // Index 0 is a real scene to fall back on, and index 1 is a name with no file behind it.
    g.rt().scenes().setBuildList({"loading", "does-not-exist"});
    g.startAt(0);
    g.rt().scenes().loadScene(1);
    // The outcome of loadScene is checked after a frame has run, not straight after the call.
    g.frame();
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0);
    // Must be fatal: back() on an empty list is undefined behaviour.
    ASSERT_FALSE(g.rt().log().lines().empty());
    EXPECT_EQ(g.rt().log().lines().back().level, eng::LogLevel::Error);
    // The error has to name the file, since the log is where this failure shows: no exception
    // reaches the test.
    EXPECT_NE(g.rt().log().lines().back().text.find("scenes/does-not-exist.json: /: cannot open the file"),
              std::string::npos);
    g.frames(3); // the loading screen goes on running
    EXPECT_NE(g.find("Controller"), nullptr);
}

// Failures are added without stopping, so one run reports every scene and template that does not
// load.
TEST(SceneLoader, EveryShippedSceneAndTemplateLoads) {
    GameHarness g;
    // An empty string means the build list was read without a problem.
    ASSERT_EQ(g.rt().scenes().loadBuildList(), "");
    const auto& list = g.rt().scenes().buildList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A build list entry is a bare name; the folder and the extension are added here, and the
        // position in the list serves as the build index.
        auto file = g.rt().contentDir() / "scenes" / (list[i] + ".json");
        if (!std::filesystem::exists(file)) continue; // scenes still to be made
        try {
            eng::SceneLoader::loadScene(g.rt(), file, list[i], static_cast<int>(i));
        } catch (const eng::ContentError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    for (auto& entry : std::filesystem::directory_iterator(g.rt().contentDir() / "templates")) {
        try {
            // The stem is the file name without ".json", which is how templates are named in
            // scenes. Every entry of the folder is tried, so a stray file there would be taken for
            // a template.
            g.rt().scenes().sceneTemplate(entry.path().stem().string());
        } catch (const eng::ContentError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(SceneLoader, DeepNestingIsRefusedNotACrash) {
    GameHarness g;
    std::string deep;
    // Opens 100000 objects, each the single child of the one before; the second loop closes them
    // with as many "]}". The JSON is well formed, so the refusal has to come from the depth and
    // not from the syntax. Code that recursed once per level without a limit could run out of
    // stack here.
    for (int i = 0; i < 100000; ++i) deep += R"({"name": "N", "children": [)";
    deep += R"({"name": "Leaf"})";
    for (int i = 0; i < 100000; ++i) deep += "]}";
    std::string error = loadError(g, deep);
    // The message is cut for printing because it may carry a path as deep as the nesting.
    EXPECT_NE(error.find("objects nest deeper than"), std::string::npos) << error.substr(0, 300);
    // An ordinary depth still loads.
    std::string fine;
    // Forty wrappers and the leaf make 41 levels, well inside the limit of 100 that the template
    // test below expects in the message.
    for (int i = 0; i < 40; ++i) fine += R"({"name": "N", "children": [)";
    fine += R"({"name": "Leaf"})";
    for (int i = 0; i < 40; ++i) fine += "]}";
    EXPECT_EQ(loadError(g, fine), "");
}

namespace {
// A copy of template <stem><n>, or a plain leaf past the last one.
std::string copyOf(const std::string& stem, int n, int count) {
    // Ends the chain. With count 8, copyOf("T", 7, 8) gives {"template": "T7"}, while copyOf("T",
    // 8, 8) gives the leaf, because there is no T8.
    if (n >= count) return R"({"name": "Leaf"})";
    std::string j = R"({"template": ")";
    j += stem;
    j += std::to_string(n);
    j += "\"}";
    return j;
}
// Has to build the same name as copyOf: a copy of "T7" is looked up as T7.json in the templates
// folder.
std::string fileOf(const std::string& stem, int n) {
    std::string f = stem;
    f += std::to_string(n);
    f += ".json";
    return f;
}
} // namespace

// Templates whose objects copy templates nest inside each other: every file
// within the limit, the copies together far beyond it.
TEST(SceneLoader, NestingIsBoundedAcrossTemplatesInTheLoaderAndTheCheck) {
    // A chain is about templates times levels deep. 300 files of 99 wrappers each hold 100 levels
    // with the innermost object, just within the limit alone but some 29700 together. 3000 files
    // of one wrapper show that the number of files does not matter either. 8 files of 5 wrappers
    // come to 40 levels and a leaf, which must load.
    struct Case {
        int templates, levels;
        // Whether both the loader and the content check have to turn the case down.
        bool refused;
    } cases[] = {{300, 99, true}, {3000, 1, true}, {8, 5, false}};
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        std::filesystem::create_directories(dir.file("templates"));
        std::filesystem::create_directories(dir.file("scenes"));
        for (int t = 0; t < c.templates; ++t) {
            // Template t copies template t + 1, so loading T0 pulls in the whole chain; the last
            // one gets a plain leaf.
            std::string body = copyOf("T", t + 1, c.templates);
            // Wraps from the inside out, which leaves the copy as the innermost child of its file.
            for (int l = 0; l < c.levels; ++l) body = R"({"name": "L", "children": [)" + body + "]}";
            std::ofstream(dir.file("templates") / fileOf("T", t)) << R"({"format": 1, "object": )" << body << "}";
        }
        // The content check is handed a folder and not a text, so the scene is also written to
        // disk and listed in build.json. The loader gets the same text directly.
        std::ofstream(dir.file("build.json")) << R"({"scenes": ["start"]})";
        const std::string scene = R"({"format": 1, "objects": [{"template": "T0"}]})";
        std::ofstream(dir.file("scenes/start.json")) << scene;

        eng::RuntimeConfig config;
        config.contentDir = dir.path;
        // A new runtime for each case, because all the cases use the name T0 for different
        // templates.
        eng::Runtime rt(config);
        std::string error;
        try {
            eng::SceneLoader::parseScene(rt, scene, "scenes/start.json", "start", 0);
        } catch (const eng::ContentError& e) {
            error = e.what();
        }
        std::ostringstream out;
        // The return value works like an exit code: 0 when the content is fine and 1 when
        // something was refused.
        int code = headless::checkContent(dir.path, out);
        // One copy of the report: it runs to megabytes, one line per template.
        const std::string report = out.str();
        // Counts the report lines that begin with "templates/"; the newline in the search text
        // ties the match to the start of a line. Nearly all of the chain should show up. With 3000
        // templates of one level, roughly the last hundred are short enough to pass and the others
        // are not, so more than half is a loose bound that need not change if the exact edge of
        // the limit does.
        int problems = 0;
        for (std::size_t at = report.find("\ntemplates/"); at != std::string::npos;
             at = report.find("\ntemplates/", at + 1))
            ++problems;
        // The accepted case needs both an empty error and code 0, otherwise limits that refused
        // everything would pass this test.
        if (!c.refused) {
            EXPECT_EQ(error, "") << c.templates;
            EXPECT_EQ(code, 0) << report.substr(0, 500);
            continue;
        }
        EXPECT_EQ(code, 1);
        // The error starts at the object in the scene that asked for the copy, and the reason from
        // the templates follows it.
        EXPECT_NE(error.find("scenes/start.json: /objects/0/template: template 'T0' is unusable"), std::string::npos)
            << error.substr(0, 300);
        EXPECT_NE(error.find("nest deeper than 100 levels, counting the templates they copy"), std::string::npos)
            << error.substr(0, 300);
        // After the scene, every template that copies too deep a chain, each on a line of its own.
        EXPECT_GT(problems, c.templates / 2) << c.templates;
        EXPECT_NE(report.find("scenes/start.json: /objects/0/template: template 'T0' is unusable"), std::string::npos)
            << c.templates;
    }
}

// Copies of copies multiply: each level of templates copies the next twice.
TEST(SceneLoader, TemplatesThatMultiplyAreBounded) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.file("templates"));
    // M0 holds two copies of M1, each of those two of M2, and so on down to two leaves in M39.
    // Forty small files thus describe 2^41 - 1 objects, about 2.2 million million. The tree is
    // just 41 levels deep, so the depth limit does not stop it and the count has to.
    for (int t = 0; t < 40; ++t) {
        std::string child = copyOf("M", t + 1, 40);
        std::ofstream(dir.file("templates") / fileOf("M", t))
            << R"({"format": 1, "object": {"name": "M", "children": [)" << child << ", " << child << "]}}";
    }
    eng::RuntimeConfig config;
    config.contentDir = dir.path;
    eng::Runtime rt(config);
    std::string error;
    try {
        eng::SceneLoader::parseScene(rt, R"({"format": 1, "objects": [{"template": "M0"}]})", "scenes/test.json",
                                     "test", 0);
    } catch (const eng::ContentError& e) {
        error = e.what();
    }
    // The count has to be enforced while the copies are being made or reckoned up; building the
    // full tree first would exhaust memory before a check at the end was reached.
    EXPECT_NE(error.find("more than 200000 objects, counting the templates' copies"), std::string::npos)
        << error.substr(0, 300);
}

TEST(SceneLoader, ATemplateThatContainsItselfIsRefusedEveryTime) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.file("templates"));
    // Writes a template with a single child that copies childTemplate. Giving its own name makes
    // the shortest loop.
    auto tmpl = [&](const char* name, const char* childTemplate) {
        std::ofstream(dir.file("templates") / (std::string(name) + ".json"))
            << R"({"format": 1, "object": {"name": ")" << name << R"(", "children": [{"template": ")" << childTemplate
            << R"("}]}})";
    };
    // Loop copies itself directly, while Ping and Pong each look harmless alone and close the
    // circle through the other.
    tmpl("Loop", "Loop");
    tmpl("Ping", "Pong");
    tmpl("Pong", "Ping");
    eng::RuntimeConfig config;
    config.contentDir = dir.path;
    eng::Runtime rt(config);
    // Loop comes round again on the same runtime: the first refusal must not leave a half-loaded
    // template behind that a later scene would get as if it were whole.
    for (const char* name : {"Loop", "Ping", "Loop"}) {
        std::string error;
        try {
            eng::SceneLoader::parseScene(rt,
                                         std::string(R"({"format": 1, "objects": [{"template": ")") + name + "\"}]}",
                                         "scenes/test.json", "test", 0);
        } catch (const eng::ContentError& e) {
            error = e.what();
        }
        // Stops at the opening quote because the name differs from case to case.
        EXPECT_NE(error.find("scenes/test.json: /objects/0/template: template '"), std::string::npos) << error;
        EXPECT_NE(error.find("the template contains itself"), std::string::npos) << error;
    }
}

namespace {

// A content folder with one template to copy: two colliders on the root, a sprite on a child.
struct PieceTemplate {
    // Declared before rt, so it is destroyed after it and the folder outlives the runtime that
    // reads from it.
    testing_support::TempDir dir;
    // A pointer, because the runtime can be made only once the constructor has written the
    // template and filled in the config.
    std::unique_ptr<eng::Runtime> rt;

    PieceTemplate() {
        std::filesystem::create_directories(dir.file("templates"));
        // The two colliders differ in size so that a test can tell which one an index reached, and
        // the sprite is pure red so that any green must come from an override.
        std::ofstream(dir.file("templates") / "Piece.json") << R"({"format": 1, "object": {"name": "Piece",
            "components": [{"type": "BoxCollider2D", "size": [1, 1]}, {"type": "BoxCollider2D", "size": [2, 2]}],
            "children": [{"name": "Look", "components": [{"type": "SpriteRenderer", "color": "#ff0000"}]}]}})";
        eng::RuntimeConfig config;
        config.contentDir = dir.path;
        rt = std::make_unique<eng::Runtime>(config);
    }

    // Same convention as loadError: the message when parse throws, and "" when the scene loads.
    std::string error(const std::string& override) {
        try {
            parse(override);
        } catch (const eng::ContentError& e) {
            return e.what();
        }
        return "";
    }
    // Pastes the override in as raw JSON. The plain Target object in front moves the copy to index
    // 1, so the paths in errors read /objects/1/override, which shows that the index is the
    // object's own. A ContentError passes through to the caller.
    std::unique_ptr<eng::Scene> parse(const std::string& override) {
        return eng::SceneLoader::parseScene(*rt,
                                            R"({"format": 1, "objects": [
            {"name": "Target"},
            {"template": "Piece", "name": "Copy", "override": )" +
                                                override + "}]}",
                                            "scenes/test.json", "test", 0);
    }
};

} // namespace

TEST(SceneLoader, ATemplateCopyOverridesComponentFieldsByTypeIndexAndPath) {
    PieceTemplate t;
    // A key is an optional child path, a component type and an optional index counted from 0 among
    // the components of that type. Without an index the first is meant, so "BoxCollider2D" and
    // "BoxCollider2D[1]" reach different colliders, whatever the order of the keys.
    auto scene = t.parse(R"({"BoxCollider2D[1]": {"size": [3, 4]}, "Look/SpriteRenderer": {"color": "#00ff00",
        "enabled": false}, "BoxCollider2D": {"offset": [0.5, 0]}})");
    eng::GameObject* copy = scene->findRoot("Copy");
    std::vector<eng::BoxCollider2D*> colliders;
    // Gathers the colliders in component order, the order the index in a key counts by.
    for (auto& c : copy->components())
        if (auto* box = dynamic_cast<eng::BoxCollider2D*>(c.get())) colliders.push_back(box);
    ASSERT_EQ(colliders.size(), 2u);
    // Its override named just the offset, so the size is still the template's: an override changes
    // the fields it lists and leaves the others alone.
    EXPECT_EQ(colliders[0]->size, (eng::Vec2{1, 1}));
    EXPECT_EQ(colliders[0]->offset, (eng::Vec2{0.5f, 0}));
    EXPECT_EQ(colliders[1]->size, (eng::Vec2{3, 4}));
    auto* look = copy->findPath("Look")->getComponent<eng::SpriteRenderer>();
    // Green goes from 0 in "#ff0000" to 1 in "#00ff00".
    EXPECT_FLOAT_EQ(look->color.g, 1);
    EXPECT_FALSE(look->enabled());

    // Each copy starts from the template, not from the copy before it.
    auto again = t.parse("{}");
    // Would be 1 if the first override had been written into the template that the runtime keeps,
    // rather than into the copy.
    EXPECT_FLOAT_EQ(again->findRoot("Copy")->findPath("Look")->getComponent<eng::SpriteRenderer>()->color.g, 0);
}

TEST(SceneLoader, AnOverrideOfWhatTheTemplateLacksIsRefusedWithItsPath) {
    struct Case {
        // The JSON value placed after "override"; it need not be an object, as the last case
        // shows.
        const char* override;
        const char* message;
    };
    // In the messages '.' stands for the root of the copy. The path repeats the key as it was
    // written, index and child path included, so the author can search the scene file for it. An
    // index equal to the count is already out of range: with two colliders, 0 and 1 are valid and
    // 2 is refused.
    const Case cases[] = {
        {R"({"SpriteRenderer": {"color": "#00ff00"}})",
         "/objects/1/override/SpriteRenderer: template 'Piece' has 0 'SpriteRenderer' at '.', so no index 0"},
        {R"({"BoxCollider2D[2]": {"size": [1, 1]}})",
         "/objects/1/override/BoxCollider2D[2]: template 'Piece' has 2 'BoxCollider2D' at '.', so no index 2"},
        {R"({"Shadow/SpriteRenderer": {}})",
         "/objects/1/override/Shadow/SpriteRenderer: template 'Piece' has no object at 'Shadow'"},
        {R"({"Look/Sprite": {}})", "/objects/1/override/Look/Sprite: unknown component type 'Sprite'"},
        {R"({"BoxCollider2D": {"colour": 1}})",
         "/objects/1/override/BoxCollider2D/colour: 'BoxCollider2D' has no field 'colour'"},
        {R"({"BoxCollider2D[x]": {}})", "/objects/1/override/BoxCollider2D[x]: expected \"Type\" or \"Type[index]\""},
        {R"({"BoxCollider2D": 3})", "/objects/1/override/BoxCollider2D: expected an object of fields"},
        {R"([])", "/objects/1/override: expected an object"},
    };
    PieceTemplate t;
    for (const Case& c : cases) {
        std::string error = t.error(c.override);
        // The file name is put in front here, so the message must follow it directly.
        EXPECT_NE(error.find(std::string("scenes/test.json: ") + c.message), std::string::npos)
            << c.override << "\n got: " << error;
    }
    GameHarness g;
    // Even an empty override is refused on an object that copies no template, since there is
    // nothing for it to change.
    EXPECT_NE(loadError(g, R"({"name": "A", "override": {}})").find("/objects/0/override: only a template copy takes"),
              std::string::npos);
}
