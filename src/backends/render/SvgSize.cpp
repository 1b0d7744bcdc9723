#include "backends/render/SvgSize.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace render {

namespace {

constexpr auto npos = std::string_view::npos;

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isUnsigned(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool isSigned(char c) { return isUnsigned(c) || c == '-'; }
bool isSeparator(char c) { return c == ' ' || c == ','; }

// Steps along a tag from one place, as a pattern is matched there.
struct Reader {
    std::string_view text;
    std::size_t at;

    bool word(std::string_view w) {
        if (text.substr(at, w.size()) != w) return false;
        at += w.size();
        return true;
    }
    std::size_t skip(bool (*in)(char)) {
        const std::size_t from = at;
        while (at < text.size() && in(text[at])) ++at;
        return at - from;
    }
    // One character or more of a class.
    bool run(bool (*in)(char), std::string_view* out = nullptr) {
        const std::size_t from = at;
        if (!skip(in)) return false;
        if (out) *out = text.substr(from, at - from);
        return true;
    }
    // `= "` with any spaces around and inside.
    bool opensValue() {
        skip(isSpace);
        if (!word("=")) return false;
        skip(isSpace);
        if (!word("\"")) return false;
        skip(isSpace);
        return true;
    }
};

struct Match {
    std::size_t begin = npos, end = 0;
    std::string_view number[4];
    explicit operator bool() const { return begin != npos; }
};

// The first ` name="N..."` from `from` on: a space before the name (so
// stroke-width is not width), N digits and points. With `whole`, the match
// runs to the value's closing quote.
Match sizeAttribute(std::string_view tag, std::string_view name, bool whole, std::size_t from = 0) {
    for (std::size_t p = from; p < tag.size(); ++p) {
        if (!isSpace(tag[p])) continue;
        Reader r{tag, p + 1};
        Match m;
        if (!r.word(name) || !r.opensValue() || !r.run(isUnsigned, &m.number[0])) continue;
        if (whole) {
            const std::size_t quote = tag.find('"', r.at);
            if (quote == npos) continue;
            r.at = quote + 1;
        }
        m.begin = p, m.end = r.at;
        return m;
    }
    return {};
}

// The first `viewBox="x y w h"` from `from` on: numbers apart by spaces or
// commas, x and y may be negative. With `whole`, only spaces may follow h
// before the closing quote, which the match includes.
Match viewBox(std::string_view tag, bool whole, std::size_t from = 0) {
    for (std::size_t p = tag.find("viewBox", from); p != npos; p = tag.find("viewBox", p + 1)) {
        Reader r{tag, p + 7};
        Match m;
        if (!r.opensValue() || !r.run(isSigned, &m.number[0]) || !r.run(isSeparator) ||
            !r.run(isSigned, &m.number[1]) || !r.run(isSeparator) || !r.run(isUnsigned, &m.number[2]) ||
            !r.run(isSeparator) || !r.run(isUnsigned, &m.number[3]))
            continue;
        if (whole) {
            r.skip(isSpace);
            if (!r.word("\"")) continue;
        }
        m.begin = p, m.end = r.at;
        return m;
    }
    return {};
}

double value(std::string_view number) { return std::atof(std::string(number).c_str()); }

// The tag without every match, each searched for after the one before.
template <class Find> std::string without(std::string_view tag, Find find) {
    std::string out;
    std::size_t from = 0;
    for (Match m = find(tag, 0); m; m = find(tag, m.end)) {
        out.append(tag.substr(from, m.begin - from));
        from = m.end;
    }
    out.append(tag.substr(from));
    return out;
}

} // namespace

std::pair<int, int> svgSizeOf(std::string_view text) {
    const std::size_t open = text.find("<svg");
    if (open == npos) return {0, 0};
    const std::string_view tag = text.substr(open, text.find('>', open) - open);
    double w = value(sizeAttribute(tag, "width", false).number[0]);
    double h = value(sizeAttribute(tag, "height", false).number[0]);
    if (w <= 0 || h <= 0) {
        if (const Match box = viewBox(tag, false)) w = value(box.number[2]), h = value(box.number[3]);
    }
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

std::string svgBandOf(std::string_view svg, int height, int y0, int rows) {
    const std::size_t open = svg.find("<svg");
    const std::size_t close = open == npos ? open : svg.find('>', open);
    if (close == npos) return {};
    const std::string_view tag = svg.substr(open, close - open);
    const Match box = viewBox(tag, true);
    double vx = value(box.number[0]), vy = value(box.number[1]), vw = value(box.number[2]), vh = value(box.number[3]);
    if (vw <= 0 || vh <= 0)
        vx = vy = 0, vw = value(sizeAttribute(tag, "width", true).number[0]),
        vh = value(sizeAttribute(tag, "height", true).number[0]);
    if (vw <= 0 || vh <= 0) return {};
    const double unitsPerRow = vh / height;
    char size[160];
    std::snprintf(size, sizeof size, " width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"", vw,
                  rows * unitsPerRow, vx, vy + y0 * unitsPerRow, vw, rows * unitsPerRow);
    std::string rest = without(tag, [](std::string_view t, std::size_t from) { return viewBox(t, true, from); });
    rest = without(rest, [](std::string_view t, std::size_t from) { return sizeAttribute(t, "width", true, from); });
    rest = without(rest, [](std::string_view t, std::size_t from) { return sizeAttribute(t, "height", true, from); });
    std::string out(svg.substr(0, open));
    out += rest;
    out += size;
    out += svg.substr(close);
    return out;
}

} // namespace render
