// Controls on a canvas: images (plain, sliced or fitted) and text, with the
// pressed and dimmed looks of buttons.
#include "backends/render/FrameRendererDetail.hpp"

#include "engine/Runtime.hpp"
#include "engine/Sprite.hpp"
#include "engine/Ui.hpp"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Climbs from the object through its parents, so a label or icon inside a pressed button takes the
// pressed look too. The object holding the canvas is still checked, then the climb ends.
eng::Button* pressedButtonOf(eng::GameObject& o) {
    for (eng::GameObject* p = &o; p; p = p->parent()) {
        if (auto* b = p->getComponent<eng::Button>(); b && b->pressed() && b->isActiveAndEnabled()) return b;
        if (p->getComponent<eng::Canvas>()) break;
    }
    return nullptr;
}

} // namespace

void FrameRenderer::drawCanvas(eng::Runtime&, const eng::Canvas& canvas, const std::vector<eng::GameObject*>& objects) {
    if (!canvas.isActiveAndEnabled() && !listingHidden_) return;
    eng::ScreenRect r = canvas.screenRect();
    // Canvas y grows upwards and target y downwards, so the top left pixel comes from the
    // rectangle's y + h.
    SDL_FPoint a = target_.map({r.x, r.y + r.h}), b = target_.map({r.x + r.w, r.y});
    SDL_Rect clip{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                  static_cast<int>(std::lround(b.x - a.x)), static_cast<int>(std::lround(b.y - a.y))};
    // The clip is still set on the renderer when this returns. Objects are drawn in the order
    // given, later ones over earlier.
    SDL_RenderSetClipRect(renderer_, &clip);
    for (eng::GameObject* o : objects) drawControl(canvas, *o);
}

void FrameRenderer::drawControl(const eng::Canvas& canvas, eng::GameObject& o) {
    auto* rt = o.getComponent<eng::RectTransform>();
    if (!rt) return;
    eng::ScreenRect rect = rt->screenRect();
    // Pixels per canvas unit here, with the scales of the object and its parents.
    float unit = canvas.scaleFactor();
    // The walk stops before the canvas, whose scale is taken from scaleFactor(). With a factor of
    // 1.5, an object scale of 0.5 and a parent scale of 2, unit is 1.5. The absolute value keeps
    // sizes positive for a mirrored control.
    float turnZ = 0;
    for (const eng::GameObject* p = &o; p && !p->getComponent<eng::Canvas>(); p = p->parent())
        unit *= std::abs(p->localScale.x), turnZ += p->localEulerAngles.z;
    float shade = 1;
    if (eng::Button* pressed = pressedButtonOf(o)) {
        // Pressed: a little smaller about the button's middle, and darker.
        constexpr float k = 0.94f;
        // Shrinking about the button's middle, not the control's own, keeps its parts together.
        // With the middle at 100, a label from 80 to 120 becomes 81.2 to 118.8. unit shrinks as
        // well, so borders and font size follow.
        eng::Vec2 mid = pressed->gameObject()->getComponent<eng::RectTransform>()
                            ? pressed->gameObject()->getComponent<eng::RectTransform>()->screenRect().center()
                            : rect.center();
        rect = {mid.x + (rect.x - mid.x) * k, mid.y + (rect.y - mid.y) * k, rect.w * k, rect.h * k};
        unit *= k;
        shade = 0.82f;
    }
    // Looks at the object itself and not its parents, and is applied to the image below but not to
    // text.
    auto* button = o.getComponent<eng::Button>();
    bool dimmed = button && !button->interactable;

    eng::Vec2 pivot{rect.x + rect.w * rt->pivot.x, rect.y + rect.h * rt->pivot.y};
    float rad = turnZ * eng::kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
    // Local pixels around the pivot, turned with the control.
    auto at = [&](float lx, float ly) {
        // Turned before mapping, while y still grows upwards: at 90 degrees the local point (10,
        // 0) lands 10 above the pivot.
        return target_.map({pivot.x + lx * cs - ly * sn, pivot.y + lx * sn + ly * cs});
    };
    const float x0 = rect.x - pivot.x, y0 = rect.y - pivot.y, x1 = x0 + rect.w, y1 = y0 + rect.h;

    if (auto* img = o.getComponent<eng::Image>();
        img && (img->enabled() || listingHidden_) && rect.w > 0 && rect.h > 0) {
        eng::Color c = img->color;
        // Shade darkens the colour and leaves alpha alone, while the dimmed look also thins alpha
        // to 0.6.
        c.r *= shade, c.g *= shade, c.b *= shade;
        if (dimmed) c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.6f};
        SDL_Color color = sdlColor(c);
        auto [nw, nh] = img->sprite.empty() ? std::pair{0, 0} : art_.naturalSize(img->sprite);
        // A control with no sprite, or one whose picture gives no size, is filled with its plain
        // colour.
        if (img->sprite.empty() || nw <= 0 || nh <= 0) {
            drawQuad(nullptr, {{at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)}, 0, 1, 1, 0}, color);
        } else if (img->drawMode == eng::SpriteDrawMode::Sliced) {
            // Borders in canvas units; one art pixel is one canvas unit.
            ArtCache::Entry e = art_.get(img->sprite, unit * target_.sy);
            if (e.drawable()) {
                // Each border is measured twice: in pixels for the place on screen, and as a
                // fraction of the art for the place in the picture. A border of 12 on art 48 wide
                // with unit 2 gives 24 pixels and 0.25.
                float l = img->border.left * unit, r = img->border.right * unit, b = img->border.bottom * unit,
                      t = img->border.top * unit;
                float ul = std::min(img->border.left / nw, 1.0f), ur = std::min(img->border.right / nw, 1.0f);
                float vb = std::min(img->border.bottom / nh, 1.0f), vt = std::min(img->border.top / nh, 1.0f);
                fitBorders(rect.w, l, r), fitBorders(rect.h, b, t);
                // Four lines each way bound nine cells. ys runs from bottom to top, so vs falls
                // from 1 to 0 because picture rows run downwards.
                float xs[4] = {x0, x0 + l, x1 - r, x1}, ys[4] = {y0, y0 + b, y1 - t, y1};
                float us[4] = {0, ul, 1 - ur, 1}, vs[4] = {1, 1 - vb, vt, 0};
                drawGrid(e, xs, ys, us, vs, color, at);
            }
        } else {
            float dw = rect.w * target_.sx, dh = rect.h * target_.sy;
            // Unturned pictures of a large enough area are asked for at their drawn size. Others
            // go by the axis stretched most: art of 100 x 50 drawn at 200 x 200 is asked for at
            // scale 4.
            ArtCache::Entry e = turnZ == 0 && dw * dh >= kExactArea ? art_.forSize(img->sprite, dw, dh)
                                                                    : art_.get(img->sprite, std::max(dw / nw, dh / nh));
            if (e.drawable()) drawQuad(e, {{at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)}, 0, 1, 1, 0}, color);
        }
    }

    // A listing run handles text just when the cache keeps surfaces, which needs no renderer.
    if (auto* txt = o.getComponent<eng::Text>();
        txt && txt->enabled() && !txt->text.empty() && (!listing_ || text_.surfacesOnly())) {
        int px = static_cast<int>(std::lround(txt->fontSize * unit * target_.sy));
        auto align = txt->align == eng::Text::Align::Left    ? TextCache::Align::Left
                     : txt->align == eng::Text::Align::Right ? TextCache::Align::Right
                                                             : TextCache::Align::Center;
        // Content keeps sizes in range; a rectangle grown from its parents is held to one a texture can be.
        float wide = rect.w * target_.sx;
        // Tested before the cast, as a float beyond int's range has no defined conversion. The
        // floor of 1 matters because 0 tells the cache not to wrap at all.
        int wrap = wide >= 1e6f ? 1000000 : wide > 1 ? static_cast<int>(wide) : 1;
        int box = static_cast<int>(std::lround(rect.h * target_.sy));
        // A px of 40 with a minFontScale of 0.5 lets fit() go down to 20.
        int smallest = static_cast<int>(std::lround(px * txt->minFontScale));
        TextCache::Fitted fitted = text_.fit(txt->text, px, smallest, txt->bold, wrap, box, align);
        const TextCache::Entry& e = fitted.entry;
        if (!text_.problem().empty() && current_) warnOnce(*current_, text_.problem());
        // Found by the language checks; in play the text is still drawn, across its box's edges.
        if (e.drawable() && !fitted.fits && current_)
            warnOnce(*current_, "text does not fit its box: " + o.path() + " \"" + txt->text + "\"");
        // Readable for a child: 20 px or more on a 720-high screen (a pressed button's shrink aside).
        constexpr float kSmallestText = 20;
        if (e.drawable() && current_ && shade == 1 && current_->screenSize().y > 0) {
            // Dividing by sy turns target pixels back into screen pixels: 30 px at sy 1 on a
            // screen 1080 high counts as 20. The half pixel of slack below matches the rounding in
            // the message.
            float at720 = static_cast<float>(fitted.pixelSize) / target_.sy * 720 / current_->screenSize().y;
            if (at720 < kSmallestText - 0.5f)
                warnOnce(*current_, "text is smaller than 20 px at 1280x720: " + o.path() + " \"" + txt->text + "\" (" +
                                        std::to_string(static_cast<int>(std::lround(at720))) + " px)");
        }
        if (e.drawable()) {
            // Back from target pixels to local ones, so that mapping the corners restores the
            // drawn size: 90 px at sx 1.5 is 60 here.
            float w = e.width / target_.sx, h = e.height / target_.sy;
            float tx = txt->align == eng::Text::Align::Left    ? x0
                       : txt->align == eng::Text::Align::Right ? x1 - w
                                                               : (x0 + x1 - w) / 2;
            // Centred vertically whatever the alignment, so text taller than its box sticks out
            // equally above and below.
            float ty = (y0 + y1 - h) / 2;
            eng::Color c = txt->color;
            c.r *= shade, c.g *= shade, c.b *= shade;
            ArtCache::Entry picture;
            // Dressed as an art entry so drawQuad handles text like a picture. The pointers are
            // borrowed from the text cache's slot.
            picture.texture = e.texture, picture.width = e.width, picture.height = e.height;
            picture.coverage = e.coverage;
            drawQuad(picture, {{at(tx, ty), at(tx + w, ty), at(tx + w, ty + h), at(tx, ty + h)}, 0, 1, 1, 0},
                     sdlColor(c));
        }
    }
}

} // namespace render
