/*
 * Registers the probe's three recording methods by name for bindings.
 */
#include "support/ProbeTarget.hpp"

#include "engine/Registry.hpp"

RW_COMPONENT(ProbeTarget) {
    t.method("Hit", &ProbeTarget::Hit).method("Flag", &ProbeTarget::Flag).method("Count", &ProbeTarget::Count);
}
