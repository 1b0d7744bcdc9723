#pragma once
#include "engine/AdService.hpp"
#include "engine/AppServices.hpp"
#include "engine/Audio.hpp"
#include "engine/Focus.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Math.hpp"
#include "engine/Random.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneManager.hpp"
#include "engine/Settings.hpp"
#include "engine/Strings.hpp"
#include "engine/Time.hpp"
#include "engine/Tween.hpp"
#include "engine/Ui.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Camera;

struct RuntimeConfig {
    std::filesystem::path contentDir;   // the game's content folder (scenes, art, audio); main() chooses it
    std::filesystem::path settingsFile; // empty: settings live in memory only
    Vec2 screenSize{1280, 723};
    // Where the game goes when a scene cannot be loaded; -1 stays where it is.
    int fallbackScene = -1;
    // A language code for this run only (--language); empty: the stored choice.
    std::string language;
    // The user's languages, most wanted first ("fr", "de_DE.UTF-8"): the first
    // the game speaks is the language of the first start.
    std::vector<std::string> systemLocales;
};

// A per-frame engine system that runs after tweens (animation, particles).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void tick(Runtime& runtime, float scaledDelta) = 0;
};

// Owns every engine service and runs frames. Tests make a fresh one each time.
class Runtime {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Time& time() { return time_; }
    Input& input() { return input_; }
    Tweens& tweens() { return tweens_; }
    Routines& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }
    Settings& settings() { return *settings_; }
    Strings& strings() { return strings_; }
    Log& log() { return log_; }
    UiEvents& ui() { return ui_; }
    AppServices& app() { return *app_; }
    AdService& ads() { return *ads_; }
    AudioOutput& audio() { return *audio_; }
    Voices& voices() { return voices_; }
    Random& random() { return random_; }
    FocusNavigator& focus() { return focus_; }
    const FocusNavigator& focus() const { return focus_; }

    void setApp(std::unique_ptr<AppServices> app) { app_ = std::move(app); }
    void setAds(std::unique_ptr<AdService> ads) {
        ads_ = ads ? std::move(ads) : std::make_unique<RecordingAdService>();
        ads_->setClock(&time_);
    }
    void setAudio(std::unique_ptr<AudioOutput> audio) { audio_ = std::move(audio); }
    void addSystem(std::unique_ptr<FrameSystem> system) { systems_.push_back(std::move(system)); }
    template <class T> T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Services added by later parts of the engine, one per type (pictures
    // from art, frame capture); null until a backend or test installs one.
    template <class T> T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T> void setService(std::shared_ptr<T> s) { services_[std::type_index(typeid(T))] = std::move(s); }

    const std::filesystem::path& contentDir() const { return config_.contentDir; }
    Vec2 screenSize() const { return config_.screenSize; }
    int fallbackScene() const { return config_.fallbackScene; }
    void setScreenSize(Vec2 size) { config_.screenSize = size; }

    // The first active camera marked main.
    Camera* mainCamera() const;

    // Chooses the language (startLanguage) and loads the first scene of the
    // build list; the error text when it cannot.
    std::string start();
    // One frame: input, new components, updates, routines, tweens, systems,
    // destroyed objects, then a requested scene change. While a full-screen
    // advert is shown the game's clock holds and components see no pointer.
    void step(float unscaledDelta);

    // Removed at the end of the frame; its tweens and routines end with it.
    void destroy(GameObject* object);
    // Wakes and starts components that are new, until none are left.
    // Wakes and starts what is due; `live` (if given) gets what is then
    // started and enabled on active objects and has an update of its own,
    // in the tree's order.
    void startPending(std::vector<Component*>* live = nullptr);
    void awakeTree(GameObject& root);
    // Something that decides what wakes, starts or updates has changed: an
    // object switched on or off, added to a tree or taken out, a component
    // added or switched, a scene entered. Until then a frame reuses the last
    // frame's list of what updates instead of walking every object for it.
    void noteTreeChange() { treeVersion_ = nextTreeVersion(); }
    // Changes with every change noted above; never the same in two runtimes,
    // so a list kept elsewhere can tell whose tree and when.
    std::uint64_t treeVersion() const { return treeVersion_; }

    ObjectId registerObject(GameObject* object);
    void unregisterObject(ObjectId id);
    GameObject* findObject(ObjectId id) const;

    // Every live object of the keep-alive set and the active scene, depth first.
    void forEachObject(const std::function<void(GameObject&)>& f);
    // Ends the components of a tree that is about to be deleted.
    void retireTree(GameObject& root);
    // Ends every root tree of a scene that is about to be deleted.
    void retireScene(Scene& scene);

    // The window lost the player (focus gone, minimised): game time holds and
    // the sound pauses until it comes back.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }
    // Quits because the game cannot go on; the backend reports `error` and fails.
    void quitWithError(std::string error) {
        fatalError_ = std::move(error);
        quitRequested_ = true;
    }
    const std::string& fatalError() const { return fatalError_; }
    // Tells every component that the game is closing; once per run.
    void notifyQuit();

private:
    RuntimeConfig config_;
    Time time_;
    Input input_;
    Tweens tweens_;
    Random random_;
    Routines routines_;
    Log log_;
    std::unique_ptr<Settings> settings_;
    Strings strings_;
    UiEvents ui_;
    std::unique_ptr<AppServices> app_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<AudioOutput> audio_;
    Voices voices_;
    std::vector<std::unique_ptr<FrameSystem>> systems_;
    std::unordered_map<ObjectId, GameObject*> objects_;
    std::vector<ObjectId> doomed_;
    static std::uint64_t nextTreeVersion();
    std::uint64_t treeVersion_ = nextTreeVersion();
    // What updates, as the walk at treeVersion_ == liveVersion_ found it.
    std::vector<Component*> live_;
    std::uint64_t liveVersion_ = ~std::uint64_t(0);
    std::vector<Component*> updating_;
    bool quitRequested_ = false;
    std::string fatalError_;
    bool quitNotified_ = false;
    bool covered_ = false; // a full-screen advert was up at the start of the last frame
    bool suspended_ = false;
    FocusNavigator focus_;
    mutable Camera* cachedCamera_ = nullptr;
    mutable ObjectId cachedCameraObject_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    SceneManager scenes_; // last: its scenes' objects unregister from the maps above
};

} // namespace eng
