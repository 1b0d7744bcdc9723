#pragma once
#include <string>

namespace eng {
class GameObject;
class Runtime;
} // namespace eng

// Links the game opens: the store page for rating and the studio's pages.
// Nothing from outside the game is pasted into a link unchecked.
namespace store {

// Letters, digits and underscores in dot-separated segments, each starting
// with a letter, at least two segments ("org.recycleworkshop.game").
bool isApplicationId(const std::string& id);
// Keeps RFC 3986 unreserved characters, %XX for every other byte.
std::string percentEncode(const std::string& text);
// "market://details?id=<id>"; empty when the id is not an application id.
std::string detailsLink(const std::string& applicationId);
// An https address with a plain host name and no spaces, quotes or controls.
bool isWebAddress(const std::string& url);

// The addresses in content/config.json; fields stay empty where the file
// lacks them (the error is logged).
struct LinkConfig {
    std::string applicationId;
    std::string webPage;
    std::string privacyPage;
};
// Reads content/config.json through the runtime's content folder.
LinkConfig loadLinkConfig(eng::Runtime& runtime);

// content/config.json's "grownUpGate": whether a grown-up must answer a
// question before a link opens or the game quits. On unless the file says
// false; a value that is not a boolean is logged and leaves it on.
bool grownUpGateOn(eng::Runtime& runtime);

// Open a link after checking it; a bad one is logged as an error (on `context`,
// when given) and not opened. True when the link was opened.
bool openStorePage(eng::Runtime& runtime, const std::string& applicationId, const eng::GameObject* context = nullptr);
bool openWebPage(eng::Runtime& runtime, const std::string& url, const eng::GameObject* context = nullptr);

} // namespace store
