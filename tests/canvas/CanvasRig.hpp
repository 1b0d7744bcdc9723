/*
 * Builds a runtime holding a camera, an event system and a quad with the canvas component on it,
 * then lets a test feed input and step frames by hand. build() has to run before the coordinate
 * and pixel helpers, because it fills the raw pointers they go through. Input enters through rt,
 * frame() lets the canvas act on it, and the other helpers read back the pixel buffer, the texture
 * version or the log.
 */
#pragma once
// A scrub canvas on a quad in front of an orthographic camera, built in code
// so each test can set the canvas up its own way, driven frame by frame.
#include "canvas/VoskelMasking.hpp"
#include "engine/Camera.hpp"
#include "engine/EventSystem.hpp"
#include "engine/MeshCollider.hpp"
#include "engine/MeshFilter.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Runtime.hpp"

#include <functional>
#include <memory>

namespace canvas_test {

inline eng::RuntimeConfig configFor(eng::Vec2 screen) {
    eng::RuntimeConfig c;
    c.screenSize = screen;
    return c;
}

inline eng::TexturePtr solidPicture(int w, int h, eng::Color32 c) {
    auto t = eng::makeTexture(w, h);
    t->setPixels32(std::vector<eng::Color32>(static_cast<std::size_t>(w) * h, c));
    return t;
}

// Has to stay outside CanvasRig: build() uses it in a default argument, where the default member
// initialisers of a nested struct could not be used yet.
struct RigOptions {
    eng::TexturePtr picture;
    bool eventSystem = true;
    bool camera = true;
    bool collider = true;
    bool property = true;
};

struct CanvasRig {
    using Options = RigOptions;
    explicit CanvasRig(eng::Vec2 screen = {1280, 720}) : rt(configFor(screen)) {}

    eng::Runtime rt;
    eng::GameObject* canvasObject = nullptr;
    VoskelMasking* vm = nullptr;
    eng::Camera* cam = nullptr;
    eng::Vec2 quadSize{8, 4.5f};

    // The scene takes ownership of the object, so the returned pointer is only borrowed.
    eng::GameObject* add(const std::string& name) {
        return rt.scenes().keepAlive().adoptRoot(std::make_unique<eng::GameObject>(rt, name));
    }

    // Builds the scene, lets `configure` set the canvas's editor fields, then runs set-up.
    void build(const std::function<void(VoskelMasking&)>& configure = {}, const Options& o = Options()) {
        if (o.camera) {
            eng::GameObject* c = add("Main Camera");
            c->localPosition = {0, 0, -10};
            cam = c->addComponent<eng::Camera>();
        }
        if (o.eventSystem) add("EventSystem")->addComponent<eng::EventSystem>();
        canvasObject = add("Canvas");
        auto* filter = canvasObject->addComponent<eng::MeshFilter>();
        filter->mesh = std::make_shared<eng::Mesh>(eng::Mesh::quad(quadSize.x, quadSize.y));
        auto* renderer = canvasObject->addComponent<eng::MeshRenderer>();
        if (!o.property) renderer->material->textureProperties.clear();
        if (o.picture) renderer->material->setTexture("_MainTex", o.picture);
        if (o.collider) canvasObject->addComponent<eng::MeshCollider>();
        vm = canvasObject->addComponent<VoskelMasking>();
        if (configure) configure(*vm);
        rt.startPending();
    }

    // The screen point over canvas position (cx, cy); pass pixel centres.
    eng::Vec2 screenAt(float cx, float cy) const {
        // The quad is centred on the origin, so canvas columns 0 to width map to -4 to 4: column
        // 200.5 of 400 gives x = 0.01.
        const eng::Vec3 world{(cx / vm->width() - 0.5f) * quadSize.x, (cy / vm->height() - 0.5f) * quadSize.y, 0};
        return cam->worldToScreen(world);
    }
    // The quad ends at half its size from the centre, so a point at the full size lies beyond its
    // right and top edges.
    eng::Vec2 offCanvas() const { return cam->worldToScreen({quadSize.x, quadSize.y, 0}); }

    void frame() { rt.step(1.0f / 60.0f); }

    uint8_t alphaAt(int x, int y) const {
        return vm->pixelBuffer()[(static_cast<std::size_t>(y) * vm->width() + x) * 4 + 3];
    }
    std::size_t transparentCount() const {
        std::size_t n = 0;
        const auto& p = vm->pixelBuffer();
        // Byte 3 is the first pixel's alpha, and the step of 4 visits one alpha byte per pixel.
        for (std::size_t k = 3; k < p.size(); k += 4) n += p[k] == 0;
        return n;
    }
    uint64_t uploads() const { return vm->canvasTexture()->version(); }
    bool logged(eng::LogLevel level, const std::string& text, const std::string& context = "") {
        for (const auto& l : rt.log().lines())
            if (l.level == level && l.text == text && l.context == context) return true;
        return false;
    }
};

} // namespace canvas_test
