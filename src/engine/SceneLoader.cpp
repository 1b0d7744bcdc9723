/*
 * Turns scene and template JSON into GameObject trees. A Builder walks the JSON and creates
 * objects, components and fields, while a LoadContext carries the file name for messages, a
 * resolver from path to object and a queue of deferred steps. Type checks wait in that queue, so a
 * load sets the resolver, builds the whole tree and only then calls runDeferred. A template copy
 * is built by SceneLoader::instantiate with a context of its own, even in the middle of another
 * file's build. Bad content ends the load with a ContentError.
 */
#include "engine/SceneLoader.hpp"

#include "engine/ContentDir.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

#include <set>

namespace eng {

using nlohmann::json;

// An empty path means the whole document and is shown as "/", so a message reads
// "scenes/Main.json: /: reason". It throws, so callers need no return after it.
void LoadContext::fail(const std::string& jsonPath, const std::string& reason) const {
    throw ContentError(file_ + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + reason);
}

void LoadContext::runDeferred() {
    // Deferred steps may defer more (a template inside a template).
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out before it runs: the step may add to deferred_, and that growth could relocate
        // the callable while it is executing.
        auto step = std::move(deferred_[i]);
        step();
    }
    deferred_.clear();
}

// A context without a resolver and a path that leads nowhere fail alike, so a caller never gets
// null back.
GameObject* LoadContext::resolve(const std::string& refPath, const std::string& jsonPath) const {
    GameObject* o = resolver_ ? resolver_(refPath) : nullptr;
    if (!o) fail(jsonPath, "no object at '" + refPath + "'");
    return o;
}

// Accepts relative names with optional folders, such as "ui/Main". "/ui", "ui//Main", "ui/" and
// "../Main" are refused, each for an empty or dotted step or a leading slash. A NUL is refused
// because file calls that take C strings would stop reading the name there.
bool isContentName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = name.find('/', start);
        std::string_view step(name.data() + start, (end == std::string::npos ? name.size() : end) - start);
        if (step.empty() || step == "." || step == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// The error_code overload does not throw, so a path that cannot be examined counts as missing.
bool fileExists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

void LoadContext::requireContentFile(const char* folder, const std::string& name, const char* extension,
                                     const char* what, const std::string& jsonPath) const {
    std::string shown = std::string(folder) + "/" + name + extension;
    // Checked before the path is put together, so a name with ".." is never looked up on disk.
    if (!isContentName(name)) fail(jsonPath, "'" + name + "' is not a name inside " + folder + "/");
    if (!fileExists(runtime_.contentDir() / folder / (name + extension)))
        fail(jsonPath, std::string("no ") + what + " " + shown);
}

// Wraps the template's own error in one that names the place asking for it. With templates inside
// templates the message grows by one such layer per level and shows the whole chain.
const SceneTemplate& LoadContext::loadTemplate(const std::string& name, const std::string& jsonPath) {
    try {
        return runtime_.scenes().sceneTemplate(name);
    } catch (const ContentError& e) {
        fail(jsonPath, std::string("template '") + name + "' is unusable: " + e.what());
    }
}

// JSON null is a valid way to say "no template" and leaves the pointer null. Otherwise the pointer
// refers to the SceneManager's cached template, which the field does not own. An object with a
// second key beside "template" is refused.
void FieldCodec<const SceneTemplate*>::read(const Json& j, const SceneTemplate*& out, LoadContext& ctx,
                                            const std::string& path) {
    out = nullptr;
    if (j.is_null()) return;
    if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string())
        ctx.fail(path, "expected {\"template\": \"Name\"}");
    out = &ctx.loadTemplate(j["template"].get<std::string>(), path);
}

// Reports file and syntax errors as ContentError. The parse_error handler must stand before the
// general one, since parse_error derives from json::exception and carries the byte position.
json readJsonFile(const std::filesystem::path& file, const std::string& shown) {
    std::string text;
    if (!readWholeFile(file, text)) throw ContentError(shown + ": /: cannot open the file");
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw ContentError(shown + ": /: syntax error at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const json::exception& e) { // a number past a double's range, and the like
        throw ContentError(shown + ": /: " + e.what());
    }
}

namespace {

// The complete set of keys an object may carry; a new key must be added here as well as in
// Builder::object, or files using it are refused.
const std::set<std::string> kObjectKeys{"name",  "active",     "layer",    "position", "rotation",
                                        "scale", "components", "children", "template", "override"};

// Object levels being built on this thread, across every file and template,
// and the objects built since the outermost one began.
thread_local int tNesting = 0;
thread_local long tBuilt = 0;

// Counts one object for as long as its build is on the stack. The members depend on their order,
// since built reads levels: the outermost object resets tBuilt to 1 and the others add to it. A
// root with two children gets built 1, 2 and 3 at levels 1, 2 and 2, and the next root starts
// again at 1. The destructor also runs when a build throws, so a failed load does not leave
// tNesting raised.
struct Nesting {
    int levels = ++tNesting;
    long built = levels == 1 ? (tBuilt = 1) : ++tBuilt;
    Nesting() = default;
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    ~Nesting() { --tNesting; }
};

class Builder {
public:
    explicit Builder(LoadContext& ctx) : ctx_(ctx) {}

    // Far deeper than any scene needs, and shallow enough for the stack.
    static constexpr int kMaxDepth = 100;
    // The depth limit alone does not bound the work: with ten copies at each level, the sixth
    // level already holds a million objects.
    static constexpr long kMaxObjects = 200000;

    // Builds one object with everything below it. With "template" it starts from a finished copy
    // and lays the other keys over it; without, it starts from an empty object that must be named.
    // The returned pointer owns the tree, so a failure partway destroys what was built so far.
    std::unique_ptr<GameObject> object(const json& j, const std::string& path, int depth = 0) {
        if (!j.is_object()) ctx_.fail(path, "expected an object");
        if (depth > kMaxDepth) ctx_.fail(path, "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
        // A template's objects nest inside the copy that holds them, and its
        // templates inside those: the stack holds them all at once.
        Nesting nesting;
        if (nesting.levels > kMaxDepth)
            ctx_.fail(path, "objects nest deeper than " + std::to_string(kMaxDepth) +
                                " levels, counting the templates they copy");
        // Templates that copy templates several times over multiply.
        if (nesting.built > kMaxObjects)
            ctx_.fail(path, "more than " + std::to_string(kMaxObjects) + " objects, counting the templates' copies");
        for (auto& [key, value] : j.items())
            if (!kObjectKeys.count(key)) ctx_.fail(path + "/" + key, "unknown object key '" + key + "'");

        std::unique_ptr<GameObject> o;
        if (j.contains("template")) {
            std::string t;
            FieldCodec<std::string>::read(j["template"], t, ctx_, path + "/template");
            const SceneTemplate& sceneTemplate = ctx_.loadTemplate(t, path + "/template");
            // The copy has already run its own deferred checks when this returns, with paths
            // resolved inside the copy. Overrides come afterwards and use this file's context, so
            // their checks wait for this file's tree to be complete.
            o = SceneLoader::instantiate(ctx_.runtime(), sceneTemplate);
            if (j.contains("components") || j.contains("children"))
                ctx_.fail(path,
                          "a template copy takes only name, active, layer, position, rotation, scale and override");
            if (j.contains("override")) overrides(*o, j["override"], path + "/override", t);
        } else {
            if (!j.contains("name")) ctx_.fail(path, "an object needs a \"name\"");
            if (j.contains("override")) ctx_.fail(path + "/override", "only a template copy takes \"override\"");
            o = std::make_unique<GameObject>(ctx_.runtime(), "");
        }
        // A template copy without a name of its own keeps the one from the template.
        if (j.contains("name")) FieldCodec<std::string>::read(j["name"], o->name, ctx_, path + "/name");
        if (j.contains("active")) {
            bool a = true;
            FieldCodec<bool>::read(j["active"], a, ctx_, path + "/active");
            o->setActive(a);
        }
        if (j.contains("layer")) FieldCodec<int>::read(j["layer"], o->layer, ctx_, path + "/layer");
        if (j.contains("position")) FieldCodec<Vec3>::read(j["position"], o->localPosition, ctx_, path + "/position");
        if (j.contains("rotation"))
            FieldCodec<Vec3>::read(j["rotation"], o->localEulerAngles, ctx_, path + "/rotation");
        if (j.contains("scale")) {
            FieldCodec<Vec3>::read(j["scale"], o->localScale, ctx_, path + "/scale");
            // With two entries z becomes 1 whatever the codec left there, so [2, 3] leaves depth
            // unscaled.
            if (j["scale"].size() == 2) o->localScale.z = 1;
        }
        if (j.contains("components")) {
            const json& cs = j["components"];
            if (!cs.is_array()) ctx_.fail(path + "/components", "expected an array");
            for (std::size_t i = 0; i < cs.size(); ++i) component(*o, cs[i], path + "/components/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const json& ch = j["children"];
            if (!ch.is_array()) ctx_.fail(path + "/children", "expected an array");
            for (std::size_t i = 0; i < ch.size(); ++i)
                adopt(*o, object(ch[i], path + "/children/" + std::to_string(i), depth + 1));
        }
        return o;
    }

    static void adopt(GameObject& parent, std::unique_ptr<GameObject> child);

private:
    void component(GameObject& o, const json& j, const std::string& path) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            ctx_.fail(path, "a component needs a \"type\"");
        std::string type = j["type"].get<std::string>();
        const TypeInfo* info = Registry::instance().find(type);
        if (!info) ctx_.fail(path + "/type", "unknown component type '" + type + "'");
        Component* c = o.addComponent(info->create());
        // Components start enabled; an "enabled" key among the fields calls setUp again with the
        // written value.
        TreeAccess::setUp(*c, type, true);
        fields(*c, *info, j, path);
    }

    // Sets the fields written in `j` ("type" aside) and schedules the type's check.
    void fields(Component& component, const TypeInfo& info, const json& j, const std::string& path) {
        Component* c = &component;
        for (auto& [key, value] : j.items()) {
            if (key == "type") continue;
            std::string fieldPath = path + "/" + key;
            // Handled here for each component type, ahead of the type's own table, so a registered
            // field called "enabled" would never be reached.
            if (key == "enabled") {
                bool e = true;
                FieldCodec<bool>::read(value, e, ctx_, fieldPath);
                TreeAccess::setUp(*c, info.name, e);
                continue;
            }
            auto f = info.fields.find(key);
            if (f == info.fields.end()) ctx_.fail(fieldPath, "'" + info.name + "' has no field '" + key + "'");
            f->second.read(*c, value, ctx_, fieldPath);
        }
        if (info.check) {
            // The check runs after this function has returned, so the step keeps its own copy of
            // path and plain pointers to the component and type. The context can be held by
            // reference because it owns the queue and outlives the steps in it.
            LoadContext& ctx = ctx_;
            const TypeInfo* t = &info;
            ctx_.defer([t, c, &ctx, path] { t->check(*c, ctx, path); });
        }
    }

    // "override": {"Child/Path/Type[index]": {field: value}} on a fresh template copy.
    void overrides(GameObject& root, const json& j, const std::string& path, const std::string& templateName) {
        if (!j.is_object()) ctx_.fail(path, "expected an object of \"Path/Type[index]\": {fields}");
        for (auto& [key, value] : j.items()) {
            std::string keyPath = path + "/" + key;
            if (!value.is_object()) ctx_.fail(keyPath, "expected an object of fields");
            if (value.contains("type")) ctx_.fail(keyPath + "/type", "the type is given by the key");
            Component* c = overridden(root, key, keyPath, templateName);
            // The lookup cannot give null here: overridden returns only a component whose type
            // name it has already found in the registry.
            fields(*c, *Registry::instance().find(c->typeName()), value, keyPath);
        }
    }

    // Finds the component an override key names. "Panel/Ok/Button[1]" splits at the last slash
    // into the object path "Panel/Ok" and "Button[1]", which gives type "Button" and index 1, the
    // second Button on that object. A key without a slash means the copy's root, and one without
    // brackets means index 0.
    Component* overridden(GameObject& root, const std::string& key, const std::string& path,
                          const std::string& templateName) {
        std::size_t slash = key.rfind('/');
        std::string objectPath = slash == std::string::npos ? "" : key.substr(0, slash);
        std::string type = slash == std::string::npos ? key : key.substr(slash + 1);
        std::size_t index = 0;
        if (std::size_t open = type.find('['); open != std::string::npos) {
            std::string digits = type.substr(open + 1);
            // The first character that is not a digit must be the closing bracket at the very end,
            // so "1]" passes while "]", "1]]" and "x]" do not. Eight characters with the bracket
            // leave at most seven digits, which std::stoul can hold.
            if (digits.size() < 2 || digits.back() != ']' || digits.size() > 8 ||
                digits.find_first_not_of("0123456789") != digits.size() - 1)
                ctx_.fail(path, "expected \"Type\" or \"Type[index]\" after the path");
            index = std::stoul(digits.substr(0, digits.size() - 1));
            type.resize(open);
        }
        if (!Registry::instance().find(type)) ctx_.fail(path, "unknown component type '" + type + "'");
        GameObject* target = objectPath.empty() ? &root : root.findPath(objectPath);
        if (!target) ctx_.fail(path, "template '" + templateName + "' has no object at '" + objectPath + "'");
        std::size_t seen = 0;
        // seen grows only on components of the right type, because the name is compared first. If
        // the loop finds nothing, seen is therefore the number of such components, which the
        // message below reports.
        for (auto& c : target->components())
            if (c->typeName() == type && seen++ == index) return c.get();
        ctx_.fail(path, "template '" + templateName + "' has " + std::to_string(seen) + " '" + type + "' at '" +
                            (objectPath.empty() ? "." : objectPath) + "', so no index " + std::to_string(index));
    }

    LoadContext& ctx_;
};

} // namespace

// Friend access lives in GameObject; this keeps the loader's tree building in one place.

void Builder::adopt(GameObject& parent, std::unique_ptr<GameObject> child) {
    TreeAccess::adopt(parent, std::move(child));
}

std::unique_ptr<Scene> SceneLoader::parseScene(Runtime& runtime, const std::string& text, const std::string& file,
                                               const std::string& name, int buildIndex) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        throw ContentError(file + ": /: syntax error at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const json::exception& e) {
        throw ContentError(file + ": /: " + e.what());
    }
    LoadContext ctx(runtime, file);
    if (!j.is_object()) ctx.fail("", "a scene file is an object with \"format\" and \"objects\"");
    // A "comment" key is accepted and then ignored; another unknown key stops the load.
    for (auto& [key, value] : j.items())
        if (key != "format" && key != "objects" && key != "comment") ctx.fail("/" + key, "unknown key '" + key + "'");
    if (!j.contains("format") || j["format"] != kFormat)
        ctx.fail("/format", "expected \"format\": " + std::to_string(kFormat));
    if (!j.contains("objects") || !j["objects"].is_array()) ctx.fail("/objects", "expected an array of objects");

    auto scene = std::make_unique<Scene>(name, buildIndex);
    // The resolver sees only roots adopted so far, so a lookup during the build could miss an
    // object written later in the file. The raw pointer stays good because the Scene itself does
    // not move when its unique_ptr does.
    ctx.setResolver([s = scene.get()](const std::string& p) { return s->findPath(p); });
    Builder b(ctx);
    // Each object's JSON goes as soon as the object is built (nothing deferred
    // keeps it), while it is still in the cache: freed all at the end, a big
    // scene's tree cost more per object than a small one's.
    json& objects = j["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        scene->adoptRoot(b.object(objects[i], "/objects/" + std::to_string(i)));
        // Set to null rather than erased, so the remaining indices and the paths in error messages
        // still match the file.
        objects[i] = nullptr;
    }
    // All roots are in the scene by now, so a check on the first object can find the last one.
    ctx.runDeferred();
    return scene;
}

std::unique_ptr<Scene> SceneLoader::loadScene(Runtime& runtime, const std::filesystem::path& file,
                                              const std::string& name, int buildIndex) {
    std::string shown = "scenes/" + file.filename().string();
    std::string text;
    if (!readWholeFile(file, text)) throw ContentError(shown + ": /: cannot open the file");
    return parseScene(runtime, text, shown, name, buildIndex);
}

// Reads a template and keeps its JSON, not a built tree; each copy is built from that JSON anew.
// The SceneManager still has the name marked as being read during the trial build, which is how a
// template that contains itself is noticed.
std::unique_ptr<SceneTemplate> SceneLoader::readTemplate(Runtime& runtime, const std::filesystem::path& file,
                                                         const std::string& name) {
    std::string shown = "templates/" + file.filename().string();
    json j = readJsonFile(file, shown);
    LoadContext ctx(runtime, shown);
    if (!j.is_object() || !j.contains("object"))
        ctx.fail("", "a template file is an object with \"format\" and \"object\"");
    if (!j.contains("format") || j["format"] != kFormat)
        ctx.fail("/format", "expected \"format\": " + std::to_string(kFormat));
    auto sceneTemplate = std::make_unique<SceneTemplate>(SceneTemplate{name, shown, j["object"]});
    // Build once to find every error now rather than when a copy is made.
    instantiate(runtime, *sceneTemplate);
    return sceneTemplate;
}

// Returns a detached copy: the caller must put it in a scene or under a parent and see that it
// wakes.
std::unique_ptr<GameObject> SceneLoader::instantiate(Runtime& runtime, const SceneTemplate& sceneTemplate) {
    LoadContext ctx(runtime, sceneTemplate.file);
    Builder b(ctx);
    std::unique_ptr<GameObject> root;
    GameObject* rootPtr = nullptr;
    // Paths here start below the template's root, and "" or "." means the root itself. rootPtr is
    // captured by reference because it is still null while the tree is being built; lookups find
    // something only once it is set, just before runDeferred.
    ctx.setResolver([&rootPtr](const std::string& p) -> GameObject* {
        if (!rootPtr) return nullptr;
        return p.empty() || p == "." ? rootPtr : rootPtr->findPath(p);
    });
    root = b.object(sceneTemplate.object, "/object");
    rootPtr = root.get();
    ctx.runDeferred();
    return root;
}

} // namespace eng
