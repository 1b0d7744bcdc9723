/*
 * Holds the table of component types by name and reads the basic JSON values their fields are
 * loaded from. The table is filled with the engine's types on first use, and a component can be
 * traced back to its entry. The readers check kind and size before they use a value, and report a
 * mismatch through ctx.fail with the path of the value at fault. Code after such a check relies on
 * ctx.fail not returning.
 */
#include "engine/Registry.hpp"

#include "engine/GameObject.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {

Registry& Registry::instance() {
    static Registry registry;
    // A static's initializer runs once, so the engine types are registered on the first call only.
    // The registry is passed in because calling instance() from within registerEngineTypes() would
    // re-enter this initialization, which is undefined.
    static const bool engineTypes = (registerEngineTypes(registry), true);
    (void)engineTypes;
    return registry;
}

TypeInfo& Registry::add(const std::string& name) {
    // Adding a name that is already there returns the existing entry with its contents, not a
    // fresh one.
    TypeInfo& info = types_[name];
    info.name = name;
    return info;
}

const TypeInfo* Registry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const TypeInfo* Registry::typeOf(const Component& c) const {
    // A component that carries a type name is looked up by that name alone. If the name is not
    // registered the answer is null, without trying the instance tests below.
    if (!c.typeName().empty()) return find(c.typeName());
    // Takes the first type whose test accepts the component; types without a test are passed over.
    for (auto& [name, info] : types_)
        if (info.isInstance && info.isInstance(c)) return &info;
    return nullptr;
}

namespace detail {

static std::string describe(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number with a fraction";
    default: return "a number";
    }
}

void typeMismatch(LoadContext& ctx, const std::string& path, const char* expected, const Json& got) {
    ctx.fail(path, std::string("expected ") + expected + ", found " + describe(got));
}

float readFloat(const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_number()) typeMismatch(ctx, path, "a number", j);
    float f = j.get<float>();
    // Catches numbers that are valid JSON but too large for a float, such as 1e39.
    if (!std::isfinite(f)) ctx.fail(path, "expected a number that fits a float");
    return f;
}

int readInt(const Json& j, LoadContext& ctx, const std::string& path) {
    // A number written as 2.0 is stored as floating point and is refused here.
    if (!j.is_number_integer()) typeMismatch(ctx, path, "an integer", j);
    // The JSON library keeps unsigned and signed integers apart. Reading 18446744073709551615 as
    // signed would give -1 and slip through, so each kind is compared in its own type.
    bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                       : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                             j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) ctx.fail(path, "expected an integer that fits 32 bits");
    return j.get<int>();
}

std::string refPath(const Json& j, LoadContext& ctx, const std::string& path) {
    // The size test refuses any key beside "ref".
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1)
        ctx.fail(path, "expected a reference {\"ref\": \"Path/To/Object\"}");
    return j["ref"].get<std::string>();
}

static std::vector<float> readNumbers(const Json& j, LoadContext& ctx, const std::string& path, std::size_t min,
                                      std::size_t max, const char* what) {
    // The count is checked first, so callers may index up to their minimum without a test of their
    // own. Each element is read under its own path, such as "speed/1" for the second number.
    if (!j.is_array() || j.size() < min || j.size() > max) typeMismatch(ctx, path, what, j);
    std::vector<float> v;
    for (std::size_t i = 0; i < j.size(); ++i) v.push_back(readFloat(j[i], ctx, path + "/" + std::to_string(i)));
    return v;
}

} // namespace detail

void FieldCodec<Vec2>::read(const Json& j, Vec2& out, LoadContext& ctx, const std::string& path) {
    auto v = detail::readNumbers(j, ctx, path, 2, 2, "an array of 2 numbers");
    out = {v[0], v[1]};
}

void FieldCodec<Vec3>::read(const Json& j, Vec3& out, LoadContext& ctx, const std::string& path) {
    auto v = detail::readNumbers(j, ctx, path, 2, 3, "an array of 2 or 3 numbers");
    // A missing third number means z = 0.
    out = {v[0], v[1], v.size() > 2 ? v[2] : 0.0f};
}

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
static bool parseHex(const std::string& s, float out[4]) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Opaque unless a fourth pair of digits overwrites it.
    out[3] = 1;
    // Takes two digits a channel: in "#ff8000", ff is 15 * 16 + 15 = 255 and gives 1, 80 is 128
    // and gives about 0.502, and 00 gives 0.
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int v = 0;
        for (std::size_t d = i; d < i + 2; ++d) {
            char c = s[d];
            int n = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            // Channels before the bad digit have already been written, so the output is of use
            // only when the result is true.
            if (n < 0) return false;
            v = v * 16 + n;
        }
        out[k] = v / 255.0f;
    }
    return true;
}

void FieldCodec<Color>::read(const Json& j, Color& out, LoadContext& ctx, const std::string& path) {
    if (j.is_string()) {
        float c[4];
        if (!parseHex(j.get<std::string>(), c)) ctx.fail(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        out = {c[0], c[1], c[2], c[3]};
        return;
    }
    auto v = detail::readNumbers(j, ctx, path, 3, 4, "a colour [r, g, b, a] or \"#rrggbb\"");
    out = {v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f};
}

void FieldCodec<Color32>::read(const Json& j, Color32& out, LoadContext& ctx, const std::string& path) {
    // All four values are required; unlike Color, there is no default alpha.
    if (!j.is_array() || j.size() != 4) detail::typeMismatch(ctx, path, "an array of 4 bytes", j);
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) {
        // The full 64-bit value is tested before it is narrowed, since 256 cast to a byte would
        // become 0.
        if (!j[i].is_number_integer() ||
            (j[i].is_number_unsigned() ? j[i].get<std::uint64_t>() > 255
                                       : j[i].get<std::int64_t>() < 0 || j[i].get<std::int64_t>() > 255))
            ctx.fail(path + "/" + std::to_string(i), "expected an integer from 0 to 255");
        b[i] = static_cast<uint8_t>(j[i].get<int>());
    }
    out = {b[0], b[1], b[2], b[3]};
}

} // namespace eng
