// Every modal panel, opened on the menu while the banner advert shows, lies
// over the banner (its dim darkens the banner's strip) and takes every touch
// on the screen: nothing under it is pressed, wherever a child taps.
#include "ads/HouseAds.hpp"
#include "ads/RateUsScript.hpp"
#include "backends/render/Offscreen.hpp"
#include "shell/BreakTime.hpp"
#include "shell/ParentSettings.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <functional>

using testing_support::GameHarness;

namespace {

// The name is more than a label: it becomes part of the test's name, so it may hold only letters,
// digits and underscores, and the test compares it with "RateUs" and "ParentsCorner" for their
// special cases.
struct Modal {
    const char* name;
    std::function<void(GameHarness&)> open;
    const char* root; // everything of the modal lies below this path
};

// GoogleTest finds this by the argument's type and prints the name in its messages; otherwise it
// would dump the struct's bytes.
void PrintTo(const Modal& m, std::ostream* os) { *os << m.name; }

const Modal kModals[] = {
    {"Gate", [](GameHarness& g) { g.click("MenuCanvas/WebPage"); }, "GameManager/GrownUpGate/Gate"},
    {"ExitPrompt", [](GameHarness& g) { g.click("MenuCanvas/Exit"); }, "ExitCanvas/ExitPanel"},
    {"Consent", [](GameHarness& g) { g.find("PanelCanvas/StartPrivacy")->setActive(true); },
     "PanelCanvas/StartPrivacy"},
    {"PrivacyPanel", [](GameHarness& g) { g.click("MenuCanvas/Privacy"); }, "PanelCanvas/PrivacyPolicy"},
    {"RateUs",
     [](GameHarness& g) {
         // The prompt is made from its template, gets one frame to start, and only then is asked
         // to show its popup. The 30 frames after that let it open before the brightness is
         // measured.
         g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("RateUsPrompt"));
         g.frame();
         g.rt().scenes().findComponent<RateUsScript>()->ShowRateUsPopUp();
         g.frames(30);
     },
     "RateUs"},
    {"VideoOffer", [](GameHarness& g) { g.click("MenuCanvas/CarWash/Lock"); }, "RewardedOffer/Offer"},
    {"BreakScreen",
     [](GameHarness& g) {
         // The limit of 10 is reached by time alone: 601 steps of one second run just past 10 x 60
         // = 600.
         g.rt().settings().setInt(parents::kPlayTime, 10);
         for (int i = 0; i < 601; ++i) g.rt().step(1.0f);
     },
     "GameManager/BreakTime/Break"},
    {"ParentsCorner",
     [](GameHarness& g) {
         g.click("GameManager/SettingsCanvas/SettingBtn");
         testing_support::clickPastGate(g, "GameManager/SettingsCanvas/SettingPopup/Parents");
     },
     "GameManager/ParentsCorner/Corner"},
};

class ModalCover : public testing::TestWithParam<Modal> {};

// Mean brightness of the banner's strip where no card of `root` covers it.
double bannerBrightness(GameHarness& g, render::OffscreenRenderer& drawing, const std::string& cardPath) {
    drawing.renderNow(g.rt());
    eng::ScreenRect strip = g.component<eng::RectTransform>("HouseAds/Banner/Strip")->screenRect();
    // Screen y grows upwards, so this is the strip's upper edge. A card that reaches down into the
    // strip lowers it: with the strip from 0 to 100 and the card starting at 60, rows from 2 up to
    // 58 are read.
    float top = strip.y + strip.h;
    if (eng::GameObject* card = cardPath.empty() ? nullptr : g.find(cardPath))
        top = std::min(top, card->getComponent<eng::RectTransform>()->screenRect().y);
    const int x = static_cast<int>(strip.x) + 2, y = static_cast<int>(strip.y) + 2;
    const int w = static_cast<int>(strip.w) - 4, h = static_cast<int>(top - strip.y) - 4;
    EXPECT_GT(h, 4) << "some of the banner is not under the card";
    std::vector<uint8_t> px = drawing.readScreen(x, y, w, h);
    double sum = 0;
    // Four bytes per pixel, the fourth left out. The weights add up to 1, so the mean lies between
    // 0 for black and 255 for white.
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) sum += 0.3 * px[i] + 0.59 * px[i + 1] + 0.11 * px[i + 2];
    const std::size_t pixels = px.size() / 4;
    return pixels == 0 ? 0 : sum / static_cast<double>(pixels);
}

} // namespace

TEST_P(ModalCover, LiesOverTheBannerAndTakesEveryTouch) {
    const Modal m = GetParam();
    GameHarness g;
    g.rt().setScreenSize({1280, 720});
    g.setOnline(true);
    HouseAds& ads = g.useAds(std::make_unique<HouseAds>(g.rt()));
    // Consent is put into the settings before the launch, as this test goes to the menu without
    // pressing the consent panel's button.
    g.rt().settings().setInt("PRIVACY", 2);
    g.rt().settings().setInt("ConsentSet", 1);
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    g.frames(4 * 60);
    // Without a banner on the screen the comparison of brightness would mean nothing.
    ASSERT_TRUE(ads.bannerShown());
    render::OffscreenRenderer drawing(RW_CONTENT_DIR);
    const std::string card = m.root + std::string(m.name == std::string("RateUs") ? "/PopUp/Card" : "/Card");
    // Measured before the modal opens, as the value the dimmed strip is compared with: a bare 200
    // must fall below 130.
    const double bare = bannerBrightness(g, drawing, "");

    m.open(g);
    ASSERT_TRUE(g.find(m.root)->activeInHierarchy());
    EXPECT_LT(bannerBrightness(g, drawing, card), 0.65 * bare) << "the banner is drawn over the modal's dim";

    // Every point of the screen belongs to the modal.
    const std::string root = m.root;
    // A grid of 32 by 18 points, 40 pixels apart. The ASSERT inside stops at the first point that
    // reaches nothing, while points that reach something else are each reported.
    for (float x = 2; x < 1280; x += 40)
        for (float y = 2; y < 720; y += 40) {
            eng::GameObject* top = g.rt().ui().raycast(g.rt(), {x, y});
            ASSERT_NE(top, nullptr) << x << "," << y;
            EXPECT_EQ(top->path().rfind(root, 0), 0u) << x << "," << y << " reaches " << top->path();
        }
    // Taps around the card, on the menu's buttons and on the banner, change nothing.
    const eng::ScreenRect c = g.component<eng::RectTransform>(card)->screenRect();
    std::vector<eng::Vec2> taps = {{5, 5},
                                   {1275, 5},
                                   {5, 715},
                                   {1275, 715},
                                   {640, 20},
                                   {c.x - 20, c.y + c.h / 2},
                                   {c.x + c.w + 20, c.y + c.h / 2},
                                   {640, c.y + c.h + 10}};
    for (const char* under : {"MenuCanvas/Play", "MenuCanvas/Pony", "GameManager/SettingsCanvas/SettingBtn"}) {
        eng::Vec2 p = g.screenOf(under);
        // A button that lies behind the card is left out, since a tap there would land on the
        // card's own controls and could rightly close the modal.
        if (!c.contains(p)) taps.push_back(p);
    }
    // Taken after the modal has opened, so the click that opened it isn't counted against the
    // taps.
    const std::size_t sounds = g.audio().events.size();
    for (eng::Vec2 p : taps) {
        // Press and release each get a frame of their own, so the game sees a full tap at every
        // point.
        g.rt().input().mouseDown(p);
        g.frame();
        g.rt().input().mouseUp(p);
        g.frame();
    }
    g.frames(3);
    EXPECT_TRUE(g.find(m.root)->activeInHierarchy());
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 1);
    EXPECT_FALSE(g.rt().scenes().hasPendingLoad());
    EXPECT_TRUE(g.app().urls.empty());
    // The parents' corner is reached through the settings popup, which may therefore still be open
    // beneath it; for the other modals an open popup means a tap got through.
    EXPECT_FALSE(g.find("GameManager/SettingsCanvas/SettingPopup")->activeSelf() &&
                 m.name != std::string("ParentsCorner"));
    int clicks = 0;
    // Button clicks are recognised by the channel they sound on, so a press that changes nothing
    // else is still noticed.
    for (std::size_t i = sounds; i < g.audio().events.size(); ++i) clicks += g.audio().events[i].source == "OtherSound";
    EXPECT_EQ(clicks, 0) << "no button under it was pressed";
}

INSTANTIATE_TEST_SUITE_P(Menu, ModalCover, testing::ValuesIn(kModals),
                         [](const auto& i) { return std::string(i.param.name); });
