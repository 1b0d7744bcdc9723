#pragma once
// The registry and the scene-file readers, for the .cpp files that register
// components; headers name them through engine/RegistryFwd.hpp instead.
#include "engine/Component.hpp"
#include "engine/LoadContext.hpp"
#include "engine/Math.hpp"
#include "engine/RegistryFwd.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

struct SceneTemplate;

namespace detail {
[[noreturn]] void typeMismatch(LoadContext& ctx, const std::string& path, const char* expected, const Json& got);
float readFloat(const Json& j, LoadContext& ctx, const std::string& path);
// An integer that fits an int; larger ones are refused rather than wrapped.
int readInt(const Json& j, LoadContext& ctx, const std::string& path);
std::string refPath(const Json& j, LoadContext& ctx, const std::string& path);
} // namespace detail

template <> struct FieldCodec<bool> {
    static void read(const Json& j, bool& out, LoadContext& ctx, const std::string& path) {
        if (!j.is_boolean()) detail::typeMismatch(ctx, path, "a boolean", j);
        out = j.get<bool>();
    }
};
template <> struct FieldCodec<int> {
    static void read(const Json& j, int& out, LoadContext& ctx, const std::string& path) {
        out = detail::readInt(j, ctx, path);
    }
};
template <> struct FieldCodec<float> {
    static void read(const Json& j, float& out, LoadContext& ctx, const std::string& path) {
        out = detail::readFloat(j, ctx, path);
    }
};
template <> struct FieldCodec<std::string> {
    static void read(const Json& j, std::string& out, LoadContext& ctx, const std::string& path) {
        if (!j.is_string()) detail::typeMismatch(ctx, path, "a string", j);
        out = j.get<std::string>();
    }
};
template <> struct FieldCodec<Vec2> {
    static void read(const Json& j, Vec2& out, LoadContext& ctx, const std::string& path);
};
template <> struct FieldCodec<Vec3> {
    static void read(const Json& j, Vec3& out, LoadContext& ctx, const std::string& path);
};
template <> struct FieldCodec<Color> {
    static void read(const Json& j, Color& out, LoadContext& ctx, const std::string& path);
};
template <> struct FieldCodec<Color32> {
    static void read(const Json& j, Color32& out, LoadContext& ctx, const std::string& path);
};

// {"ref": "Path/To/Object"} or null.
template <> struct FieldCodec<GameObject*> {
    static void read(const Json& j, GameObject*& out, LoadContext& ctx, const std::string& path) {
        out = nullptr;
        if (j.is_null()) return;
        std::string ref = detail::refPath(j, ctx, path);
        ctx.defer([&out, &ctx, ref, path] { out = ctx.resolve(ref, path); });
    }
};

// A component reference: the object at the path must carry a component of that type.
template <class T> struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const Json& j, T*& out, LoadContext& ctx, const std::string& path) {
        out = nullptr;
        if (j.is_null()) return;
        std::string ref = detail::refPath(j, ctx, path);
        ctx.defer([&out, &ctx, ref, path] {
            GameObject* o = ctx.resolve(ref, path);
            out = o->getComponent<T>();
            if (!out) ctx.fail(path, "object '" + ref + "' has no component of the expected type");
        });
    }
};

// {"template": "Name"}: a template from content/templates.
template <> struct FieldCodec<const SceneTemplate*> {
    static void read(const Json& j, const SceneTemplate*& out, LoadContext& ctx, const std::string& path);
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& out, LoadContext& ctx, const std::string& path) {
        if (!j.is_array()) detail::typeMismatch(ctx, path, "an array", j);
        // Sized first: deferred reference steps keep addresses of the elements.
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            FieldCodec<T>::read(j[i], out[i], ctx, path + "/" + std::to_string(i));
    }
};

enum class ArgKind { None, Bool, Int };

struct FieldInfo {
    std::function<void(Component&, const Json&, LoadContext&, const std::string&)> read;
};

struct MethodInfo {
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, int)> call; // bool arguments arrive as 0 or 1
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::map<std::string, FieldInfo> fields;
    std::map<std::string, MethodInfo> methods;
    std::function<bool(const Component&)> isInstance;
    // Runs once the whole file is built and its references resolved; refuses
    // the scene (ctx.fail) when content the component cannot do without is missing.
    std::function<void(const Component&, LoadContext&, const std::string&)> check;
};

// Maps component type names used in scene files to factories, fields and methods.
class Registry {
public:
    static Registry& instance();
    TypeInfo& add(const std::string& name);
    const TypeInfo* find(const std::string& name) const;
    // The registered type of a component, searching by dynamic type.
    const TypeInfo* typeOf(const Component& c) const;

private:
    Registry() = default;
    std::map<std::string, TypeInfo> types_;
};

// The engine's own component types, registered when the registry is first used.
void registerEngineTypes(Registry& registry);

template <class C> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class T> TypeBuilder& field(const std::string& name, T C::*member) {
        info_.fields[name].read = [member](Component& c, const Json& j, LoadContext& ctx, const std::string& path) {
            FieldCodec<T>::read(j, static_cast<C&>(c).*member, ctx, path);
        };
        return *this;
    }
    // A field with a reader of its own (assets checked at load, enums by name).
    TypeBuilder& custom(const std::string& name,
                        std::function<void(C&, const Json&, LoadContext&, const std::string&)> f) {
        info_.fields[name].read = [f](Component& c, const Json& j, LoadContext& ctx, const std::string& path) {
            f(static_cast<C&>(c), j, ctx, path);
        };
        return *this;
    }
    // Content checks made at load, after references are resolved.
    TypeBuilder& check(std::function<void(const C&, LoadContext&, const std::string&)> f) {
        info_.check = [f](const Component& c, LoadContext& ctx, const std::string& path) {
            f(static_cast<const C&>(c), ctx, path);
        };
        return *this;
    }
    TypeBuilder& method(const std::string& name, void (C::*fn)()) {
        info_.methods[name] = {ArgKind::None, [fn](Component& c, int) { (static_cast<C&>(c).*fn)(); }};
        return *this;
    }
    TypeBuilder& method(const std::string& name, void (C::*fn)(bool)) {
        info_.methods[name] = {ArgKind::Bool, [fn](Component& c, int v) { (static_cast<C&>(c).*fn)(v != 0); }};
        return *this;
    }
    TypeBuilder& method(const std::string& name, void (C::*fn)(int)) {
        info_.methods[name] = {ArgKind::Int, [fn](Component& c, int v) { (static_cast<C&>(c).*fn)(v); }};
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class C> void registerType(Registry& registry, const std::string& name, void (*describe)(TypeBuilder<C>&)) {
    TypeInfo& info = registry.add(name);
    info.create = []() -> std::unique_ptr<Component> {
        auto c = std::make_unique<C>();
        TreeAccess::setUpClass(*c);
        return c;
    };
    info.isInstance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    TypeBuilder<C> builder(info);
    describe(builder);
}

template <class C> struct Registrar {
    Registrar(const char* name, void (*describe)(TypeBuilder<C>&)) {
        registerType<C>(Registry::instance(), name, describe);
    }
};

} // namespace eng

// Registers a component type under its class name; the block describes fields and methods:
//   RW_COMPONENT(LoadingScene) { t.field("FillingBar", &LoadingScene::FillingBar); }
#define RW_COMPONENT(Type)                                                                                             \
    static void rwDescribe_##Type(::eng::TypeBuilder<Type>& t);                                                        \
    static const ::eng::Registrar<Type> rwRegistrar_##Type(#Type, rwDescribe_##Type);                                  \
    static void rwDescribe_##Type([[maybe_unused]] ::eng::TypeBuilder<Type>& t)
