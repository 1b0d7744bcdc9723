#pragma once
// What a component header may name of the registry. The readers themselves and
// the type builder are in engine/Registry.hpp, which only .cpp files include:
// it brings the whole JSON library with it.
#include <nlohmann/json_fwd.hpp>

namespace eng {

class LoadContext;
struct MethodInfo;
template <class C> class TypeBuilder;
using Json = nlohmann::json;

// How a field type is read from a scene file. Specialise for new value types.
template <class T, class Enable = void> struct FieldCodec;

} // namespace eng
