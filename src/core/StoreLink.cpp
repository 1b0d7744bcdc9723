/*
 * Checks link text and settings before the platform is asked to open anything. The two open
 * functions validate their argument, log and return false when it fails, and otherwise hand the
 * address to the app. The store link is built from an application id, while a web page must
 * already be a full https address. Two loaders read config.json afresh on each call; a failed read
 * leaves the link fields empty, which both checks refuse, and leaves the gate on.
 */
#include "core/StoreLink.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

namespace store {

namespace {
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool isApplicationId(const std::string& id) {
    int segments = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = id.find('.', start);
        std::string seg = id.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The empty test must come first, as it guards seg[0]. It also refuses "a..b" and "a.b.",
        // whose last segment starts at the end of the text and is empty.
        if (seg.empty() || !isLetter(seg[0])) return false;
        for (char c : seg)
            if (!isLetter(c) && !isDigit(c) && c != '_') return false;
        ++segments;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return segments >= 2;
}

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned so that the two halves of the byte index hex from 0 to 15: byte 0xE9
    // becomes %E9, where a negative char would index before the table.
    for (unsigned char c : text) {
        if (isLetter(static_cast<char>(c)) || isDigit(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' ||
            c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string detailsLink(const std::string& applicationId) {
    if (!isApplicationId(applicationId)) return {};
    return "market://details?id=" + percentEncode(applicationId);
}

bool isWebAddress(const std::string& url) {
    const std::string scheme = "https://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    std::size_t hostEnd = url.find_first_of("/?#", scheme.size());
    std::string host =
        url.substr(scheme.size(), hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme.size());
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    // A colon or an at sign fails here, so a port or a user name before the host is refused.
    for (char c : host)
        if (!isLetter(c) && !isDigit(c) && c != '.' && c != '-') return false;
    // What follows the host must be visible ASCII; other characters have to arrive
    // percent-encoded.
    for (std::size_t i = hostEnd == std::string::npos ? url.size() : hostEnd; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c >= 0x7f) return false;
        if (std::string("\"'<>\\^`{|}").find(static_cast<char>(c)) != std::string::npos) return false;
    }
    return true;
}

LinkConfig loadLinkConfig(eng::Runtime& rt) {
    LinkConfig config;
    nlohmann::json j;
    try {
        j = eng::readJsonFile(rt.contentDir() / "config.json", "config.json");
    } catch (const eng::ContentError& e) {
        rt.log().error(std::string(e.what()) + "; links stay closed");
        return config;
    }
    auto take = [&](const char* key, std::string& out) {
        // Each key stands alone, so one bad entry leaves the others usable. Asking contains first
        // also keeps j[key] from adding a missing key.
        if (j.is_object() && j.contains(key) && j[key].is_string()) {
            out = j[key].get<std::string>();
        } else {
            rt.log().error(std::string("config.json: /") + key + ": expected a string; that link stays closed");
        }
    };
    take("applicationId", config.applicationId);
    take("webPage", config.webPage);
    take("privacyPage", config.privacyPage);
    return config;
}

bool grownUpGateOn(eng::Runtime& rt) {
    nlohmann::json j;
    try {
        j = eng::readJsonFile(rt.contentDir() / "config.json", "config.json");
    } catch (const eng::ContentError&) {
        return true; // the links' own reading reports the file; the gate stays shut
    }
    // A missing key is an ordinary case and is not logged, unlike one of the wrong type: the
    // string "false" is logged and leaves the gate on.
    if (!j.is_object() || !j.contains("grownUpGate")) return true;
    if (!j["grownUpGate"].is_boolean()) {
        rt.log().error("config.json: /grownUpGate: expected true or false; the grown-ups' gate stays on");
        return true;
    }
    return j["grownUpGate"].get<bool>();
}

bool openStorePage(eng::Runtime& rt, const std::string& applicationId, const eng::GameObject* context) {
    std::string link = detailsLink(applicationId);
    if (link.empty()) {
        rt.log().error("Store page not opened: '" + applicationId +
                           "' is not an application id (dot-separated names of letters, digits and underscores, "
                           "each starting with a letter, at least two)",
                       context);
        return false;
    }
    rt.app().openUrl(link);
    return true;
}

bool openWebPage(eng::Runtime& rt, const std::string& url, const eng::GameObject* context) {
    if (!isWebAddress(url)) {
        rt.log().error("Web page not opened: '" + url + "' is not an https address", context);
        return false;
    }
    rt.app().openUrl(url);
    return true;
}

} // namespace store
