/*
 * Switches on the first child's box collider, then starts the ch_Anim state on this object's
 * animator. The two halves are independent, so a missing child, collider or animator skips only
 * its own part.
 */
#include "shell/AnimationScript.hpp"

#include "engine/Animation.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Registry.hpp"

void AnimationScript::CharacterActive() {
    if (eng::GameObject* first = gameObject()->child(0))
        if (auto* collider = first->getComponent<eng::BoxCollider2D>()) collider->setEnabled(true);
    if (auto* animator = gameObject()->getComponent<eng::Animator>()) {
        animator->setEnabled(true);
        animator->play(ch_Anim);
    }
}

RW_COMPONENT(AnimationScript) {
    t.field("ch_Anim", &AnimationScript::ch_Anim).method("CharacterActive", &AnimationScript::CharacterActive);
}
