/*
 * Plays a list of automation steps against a live game window, one after another, and stops at the
 * first that fails. Steps feed scripted input or read the game's state, and time moves on only
 * through `Frame`; a step that has to wait runs frames until its condition holds or its time is
 * up. A failing step describes the cause in `why`, which `Play` keeps together with the step. The
 * window and game pointers are set only while `Play` runs, so the helpers that use them work only
 * within it.
 */
#include "app/ScriptedPlayer.h"

#include <SDL_video.h>
#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <ostream>
#include <thread>

#include "ads/AdsController.h"
#include "ai/AStarPathController.h"
#include "app/CommandLine.h"
#include "app/GameWindow.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiRenderer.h"
#include "platform/vehicle/VehicleSettings.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
#include "race/RaceMenuController.h"
#include "scenes/GameAssets.h"

namespace sr {
namespace {

constexpr int kFinger = 0;              ///< the finger a touch-profile script taps with
constexpr int kDragMoves = 12;          ///< frames a drag moves over
// The failure message in `RaceAuto` spells this limit out as 240 s and has to follow a change
// here.
constexpr float kLongestRace = 240.0f;  ///< s; a battle ends long before (99 s clock, start and card)
constexpr std::size_t kListedAtMost = 40;
constexpr int kShotSamples = 4;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Lower(std::string text) {
    // `std::tolower` is defined only for values of `unsigned char` and EOF, hence the parameter
    // type: a plain `char` may be negative for bytes outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// "a", "b", ... for a failure message, the repeats left out.
std::string ListOf(const std::vector<std::string>& items) {
    std::vector<std::string> seen;
    std::string out;
    for (const std::string& item : items) {
        // Repeats are skipped before the limit is tested, so the ellipsis appears only when a 41st
        // different item turns up; forty different items followed by a repeat are listed in full.
        if (std::find(seen.begin(), seen.end(), item) != seen.end()) continue;
        if (seen.size() == kListedAtMost) {
            out += ", ...";
            break;
        }
        seen.push_back(item);
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out.empty() ? "none" : out;
}

/// How a clickable is named in a message: its label, or its object's name in brackets.
std::string Shown(const UiScreenReader::Clickable& c) {
    return c.label.empty() ? "[" + c.name + "]" : Quoted(c.label);
}

// Returns the first match in the scene's visiting order, or null when there is none. The visit
// runs on over the remaining objects, and the null check keeps later ones from replacing the
// first.
template <typename T>
T* FindInScene(Scene& scene) {
    T* found = nullptr;
    scene.ForEachObjectOfType<T>([&found](T& item) {
        if (found == nullptr) found = &item;
    });
    return found;
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(std::vector<AutomateStep> steps, ScriptedPlayerOptions options)
    : steps_(std::move(steps)), options_(std::move(options)) {}

int ScriptedPlayer::Play(GameWindow& window, GameAssets& game) {
    window_ = &window;
    game_ = &game;
    // Steps give their times in seconds; this frame length, taken from the engine, turns them into
    // frame counts.
    frameMicros_ = window.engine().options().headlessFrameMicros;
    // Only a window someone can see keeps to the clock; the offscreen driver's never shows.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool seen =
        !window.context().offscreen() && !(driver != nullptr && std::strcmp(driver, "offscreen") == 0);
    realTime_ = options_.realTime && seen;
    // An unseen window can skip drawing its frames without harm to the pictures, since `Shot`
    // draws the scene itself.
    window.SetDrawFrames(seen || options_.drawOffscreenFrames);
    window.escapeQuits = false;  // Esc is a key like any other for a script
    SceneManager& scenes = window.engine().scenes();
    // The count lets `RaceAuto` notice that the scene whose objects it points to has been
    // replaced.
    const auto loads = scenes.activeSceneChanged.Subscribe(
        [this](const std::string&, const std::string&) { ++sceneLoads_; });
    int status = kExitOk;
    // The first frame lands the game's first scene: the script starts on its first screen.
    std::string why;
    // The result is not looked at here: if the game asks to quit during this frame, the test at
    // the top of the loop reports it against the first step.
    Frame(why);
    for (const AutomateStep& step : steps_) {
        why.clear();
        // A quit raised during one step's last frame fails the next step, because the script still
        // had work to do. After the last step it goes unreported and the script passes.
        if (window.engine().quitRequested()) {
            why = "the game has quit before this step";
        } else if (Run(step, why)) {
            if (options_.log != nullptr)
                *options_.log << "ok  line " << step.line << ": " << step.source << "\n";
            // The script's own quit is a success, and steps listed after it are not run.
            if (step.action == AutomateAction::Quit) break;
            continue;
        }
        // This points into `steps_`, so it stays valid only while that list is left alone.
        failed_ = &step;
        failure_ = why;
        status = kExitFailure;
        break;
    }
    // Finished and failed scripts both pass through here. The subscription captures `this`, and
    // the shot target belongs to the window's context, so neither may outlast the call.
    scenes.activeSceneChanged.Unsubscribe(loads);
    window.SetDrawFrames(true);
    shotTarget_.Release();
    window_ = nullptr;
    game_ = nullptr;
    return status;
}

// Returns true when the step has passed; otherwise `why` says what went wrong. The lines after the
// switch catch an action that has no case.
bool ScriptedPlayer::Run(const AutomateStep& step, std::string& why) {
    switch (step.action) {
        case AutomateAction::Click:
            return Click(step, why);
        case AutomateAction::Key:
            return PressKey(step, why);
        case AutomateAction::Drag:
            return Drag(step, why);
        case AutomateAction::Wait:
            return Wait(step, why);
        case AutomateAction::Shot:
            return Shot(step, why);
        case AutomateAction::ExpectText:
            return ExpectText(step, why);
        case AutomateAction::PrintTexts:
            PrintTexts();
            return true;
        case AutomateAction::ExpectPref:
            return ExpectPref(step, why);
        case AutomateAction::ExpectSetting:
            return ExpectSetting(step, why);
        case AutomateAction::Scene:
            return WaitForScene(step, why);
        case AutomateAction::RaceAuto:
            return RaceAuto(why);
        case AutomateAction::Quit:
            // This only asks for the quit and runs no frame; `Play` leaves its loop right
            // afterwards.
            window_->engine().RequestQuit();
            return true;
    }
    why = "unknown step";
    return false;
}

// --- frames ---

bool ScriptedPlayer::Frame(std::string& why) {
    Engine& engine = window_->engine();
    // All frames of a script pass through this test, so it is what breaks off waits, presses and
    // drags once the game has quit.
    if (engine.quitRequested()) {
        why = "the game quit";
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    // The first frame lands the first scene without passing any game time. Later frames advance by
    // the fixed length, however long they really took.
    window_->StepFrame(frames_ == 0 ? 0 : frameMicros_);
    ++frames_;
    // The deadline counts from the start of the frame, so the work done is part of it: with frames
    // of 16667 µs and 5 ms of work, about 11.7 ms are slept. A frame that overran is not slept at
    // all, and the lost time is not caught up.
    if (realTime_) std::this_thread::sleep_until(started + std::chrono::microseconds(frameMicros_));
    return true;
}

int ScriptedPlayer::FramesFor(float seconds) const {
    return static_cast<int>(
        std::ceil(static_cast<double>(seconds) * 1e6 / static_cast<double>(frameMicros_)));
}

// Tests `done` before the first frame and again after the last, so a limit of 3 frames means up to
// 4 tests and a limit of 0 still means one. A false return is either a timeout or a quit. Only the
// quit sets `quit` and fills `why`, so callers write their own message only when `quit` is false.
bool ScriptedPlayer::FramesUntil(const std::function<bool()>& done, float seconds, std::string& why,
                                 bool& quit) {
    quit = false;
    const int limit = FramesFor(seconds);
    for (int i = 0;; ++i) {
        if (done()) return true;
        if (i >= limit) return false;
        if (!Frame(why)) {
            quit = true;
            return false;
        }
    }
}

Vector2 ScriptedPlayer::screenSize() const {
    const GraphicsContext& context = window_->context();
    return Vector2(static_cast<float>(context.drawableWidth()), static_cast<float>(context.drawableHeight()));
}

// --- pointer and keys ---

bool ScriptedPlayer::StillShown(const Selectable* selectable) {
    // Only addresses are compared and `selectable` is not read through, because the element may
    // have been destroyed by a frame run since it was found.
    Engine& engine = window_->engine();
    for (const auto& c : UiScreenReader::Clickables(engine.scenes().activeScene(),
                                                    &engine.scenes().persistentScene(), screenSize())) {
        if (c.selectable == selectable) return true;
    }
    return false;
}

// Finds an element by its label and a point where the pointer really reaches it. `center` is
// written only on success and may be another point than the middle. On failure `why` names the
// first obstacle met and lists what could be clicked instead.
Selectable* ScriptedPlayer::FindClickTarget(const std::string& label, Vector2& center, std::string& why) {
    Engine& engine = window_->engine();
    Scene& scene = engine.scenes().activeScene();
    Scene* persistent = &engine.scenes().persistentScene();
    const Vector2 screen = screenSize();
    const std::vector<UiScreenReader::Clickable> all = UiScreenReader::Clickables(scene, persistent, screen);

    // Its whole label, one of its texts or its object's name, exactly; failing that, in any case.
    auto names = [&label](const UiScreenReader::Clickable& c, bool anyCase) {
        auto same = [&](const std::string& text) {
            return anyCase ? Lower(text) == Lower(label) : text == label;
        };
        return same(c.label) || same(c.name) || std::any_of(c.texts.begin(), c.texts.end(), same);
    };
    std::vector<const UiScreenReader::Clickable*> matches;
    // An exact match shuts out those that differ in case: with `Play` and `PLAY` both shown, the
    // label `Play` finds only the first. The second pass runs only when the first found nothing.
    for (bool anyCase : {false, true}) {
        for (const auto& c : all) {
            if (names(c, anyCase)) matches.push_back(&c);
        }
        if (!matches.empty()) break;
    }
    auto clickableNow = [&all] {
        std::vector<std::string> clickable;
        for (const auto& c : all) {
            if (c.interactable && c.onScreen) clickable.push_back(Shown(c));
        }
        return "; clickable: " + ListOf(clickable);
    };
    if (matches.empty()) {
        why = "nothing on screen is labelled or named " + Quoted(label) + clickableNow();
        return nullptr;
    }
    std::string reason;
    // Several elements may share a label; the first that can be reached wins. `reason` keeps the
    // first obstacle, so later blocked ones do not replace it.
    for (const UiScreenReader::Clickable* c : matches) {
        if (!c->interactable) {
            if (reason.empty()) reason = Shown(*c) + " is not interactable";
            continue;
        }
        if (!c->onScreen) {
            if (reason.empty()) reason = Shown(*c) + " lies off the screen";
            continue;
        }
        // The centre first; where something else lies over it, the rest of the element.
        UiEventSystem::Hit hit;
        for (std::size_t i = 0; i < c->aimPoints.size(); ++i) {
            const Vector2& at = c->aimPoints[i];
            if (at.x < 0.0f || at.y < 0.0f || at.x > screen.x || at.y > screen.y) continue;
            const UiEventSystem::Hit there = pointerQuery_.Raycast(scene, persistent, at, screen);
            // A point counts only if the raycast ends on this very element, which is the same
            // question the press will put to the UI.
            if (there.handler == c->selectable) {
                center = at;
                return c->selectable;
            }
            // The message names what lies over the first aim point, not over the others tried
            // after it.
            if (i == 0) hit = there;
        }
        if (reason.empty()) {
            reason =
                Shown(*c) + " is covered by " +
                (hit.object != nullptr ? "'" + hit.object->name() + "'" : "nothing that takes the pointer");
        }
    }
    why = reason + clickableNow();
    return nullptr;
}

bool ScriptedPlayer::Click(const AutomateStep& step, std::string& why) {
    Selectable* target = nullptr;
    Vector2 center(0.0f);
    std::string blocked;
    bool quit = false;
    // The search is repeated before each frame, so an element that is still moving in, disabled or
    // covered gets until the patience runs out. The obstacle is kept in `blocked`, apart from
    // `why`, which a quit fills.
    const bool found = FramesUntil(
        [&] {
            target = FindClickTarget(step.text, center, blocked);
            return target != nullptr;
        },
        options_.patience, why, quit);
    if (!found) {
        if (!quit) why = blocked;
        return false;
    }
    ScriptedInputSource& input = window_->scriptedInput();
    if (options_.touch) {
        input.Touch(kFinger, InputEvent::Type::TouchDown, center);
    } else {
        input.MouseMove(center);  // hover first, as a pointer arrives before it presses
        if (!Frame(why)) return false;
        input.MouseButton(MouseButton::Left, true, center);
    }
    // Input queued above is handled by the game in this frame, so the press can be checked only
    // after it.
    if (!Frame(why)) return false;
    // The press must have reached the element; the release over it makes the click.
    const bool pressed = StillShown(target) && target->isPressed();
    // The release goes out even when the press missed, so the button or finger is not left down.
    if (options_.touch) {
        input.Touch(kFinger, InputEvent::Type::TouchUp, center);
    } else {
        input.MouseButton(MouseButton::Left, false, center);
    }
    if (!Frame(why)) return false;
    if (!pressed) {
        // The message turns y back into window pixels counted from the top, the units that drag
        // steps use: in a window 720 high, an input y of 700 is shown as 20.
        why = fmt::format("the press at ({:.0f}, {:.0f}) did not reach {}", center.x,
                          screenSize().y - center.y, Quoted(step.text));
        return false;
    }
    return true;
}

// Down and up are sent in separate frames, so the game has one whole frame in which the key is
// held.
bool ScriptedPlayer::PressKey(const AutomateStep& step, std::string& why) {
    ScriptedInputSource& input = window_->scriptedInput();
    input.KeyDown(step.key);
    if (!Frame(why)) return false;
    input.KeyUp(step.key);
    return Frame(why);
}

bool ScriptedPlayer::Drag(const AutomateStep& step, std::string& why) {
    const Vector2 screen = screenSize();
    // A point exactly on the far edge still passes, such as x = 1280 in a window 1280 wide.
    for (const Vector2& p : {step.from, step.to}) {
        if (p.x > screen.x || p.y > screen.y) {
            why = fmt::format("({}, {}) lies outside the {}x{} window", p.x, p.y, screen.x, screen.y);
            return false;
        }
    }
    // Window pixels count from the top-left corner; input positions from the bottom-left.
    auto toInput = [&screen](const Vector2& p) { return Vector2(p.x, screen.y - p.y); };
    // In a window 720 high, (100, 50) in the script becomes (100, 670) here.
    const Vector2 from = toInput(step.from);
    const Vector2 to = toInput(step.to);
    ScriptedInputSource& input = window_->scriptedInput();
    if (options_.touch) {
        input.Touch(kFinger, InputEvent::Type::TouchDown, from);
    } else {
        input.MouseMove(from);
        if (!Frame(why)) return false;
        input.MouseButton(MouseButton::Left, true, from);
    }
    if (!Frame(why)) return false;
    // The press already took place at `from`, so the count starts at 1, and the last move, 12/12
    // of the way, lands on `to` before the release. A drag from x = 100 to x = 220 moves 10 pixels
    // a frame, first to 110.
    for (int i = 1; i <= kDragMoves; ++i) {
        const Vector2 at = from + (to - from) * (static_cast<float>(i) / kDragMoves);
        if (options_.touch) {
            input.Touch(kFinger, InputEvent::Type::TouchMove, at);
        } else {
            input.MouseMove(at);
        }
        if (!Frame(why)) return false;
    }
    if (options_.touch) {
        input.Touch(kFinger, InputEvent::Type::TouchUp, to);
    } else {
        input.MouseButton(MouseButton::Left, false, to);
    }
    return Frame(why);
}

// --- time, pictures, expectations ---

bool ScriptedPlayer::Wait(const AutomateStep& step, std::string& why) {
    // The wait is counted in game frames, so without real-time pacing it passes as fast as the
    // frames can be stepped.
    const int frames = FramesFor(step.seconds);
    for (int i = 0; i < frames; ++i) {
        if (!Frame(why)) return false;
    }
    return true;
}

bool ScriptedPlayer::Shot(const AutomateStep& step, std::string& why) {
    GraphicsContext& context = window_->context();
    // OpenGL calls act on the current context, and the target made below has to belong to the
    // window's.
    context.MakeCurrent();
    const int width = context.drawableWidth();
    const int height = context.drawableHeight();
    // The target is kept from shot to shot and made anew only when the window's drawable size has
    // changed.
    if (shotTarget_.width() != width || shotTarget_.height() != height) {
        shotTarget_.Release();
        if (!shotTarget_.Create(width, height, kShotSamples, why)) return false;
    }
    // The frame as it stands, drawn again into a picture of the window's size.
    Engine& engine = window_->engine();
    const RenderViewport viewport{shotTarget_.framebuffer(), width, height};
    // No frame is stepped for a picture, so taking one does not move the game on.
    window_->renderer().RenderScenes(engine.scenes(), viewport);
    window_->ui().Draw(engine.scenes().activeScene(), &engine.scenes().persistentScene(), viewport,
                       engine.time().unscaledDeltaTime());
    shotTarget_.ReadPixels(shotImage_);
    // The name may contain folders of its own; an absolute path replaces `outDir` altogether, as
    // `operator/` does for paths.
    const std::filesystem::path file = options_.outDir / step.text;
    std::error_code ec;
    // The error code is left unread because a folder that could not be made shows up in the write
    // that follows, which reports the failure.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!shotImage_.WritePng(file.string(), why)) return false;
    if (options_.log != nullptr)
        *options_.log << "wrote " << file.string() << " (" << width << "x" << height << ")\n";
    return true;
}

bool ScriptedPlayer::ExpectText(const AutomateStep& step, std::string& why) {
    Engine& engine = window_->engine();
    std::vector<std::string> texts;
    bool quit = false;
    // Any visible text that contains the wanted one is enough, with case respected: `Win` is found
    // in `You Win!`. `texts` is read afresh on each try, so the failure message lists what was on
    // screen last.
    const bool seen = FramesUntil(
        [&] {
            texts = UiScreenReader::VisibleTexts(engine.scenes().activeScene(),
                                                 &engine.scenes().persistentScene(), screenSize());
            return std::any_of(texts.begin(), texts.end(),
                               [&](const std::string& t) { return t.find(step.text) != std::string::npos; });
        },
        options_.patience, why, quit);
    if (seen) return true;
    if (!quit) {
        std::vector<std::string> quoted;
        for (const std::string& t : texts) quoted.push_back(Quoted(t));
        why = "no visible text contains " + Quoted(step.text) + "; on screen: " + ListOf(quoted);
    }
    return false;
}

// Writes to the log only; without one the step does nothing and still passes.
void ScriptedPlayer::PrintTexts() {
    if (options_.log == nullptr) return;
    Engine& engine = window_->engine();
    for (const std::string& text :
         UiScreenReader::VisibleTexts(engine.scenes().activeScene(), &engine.scenes().persistentScene(), screenSize()))
        *options_.log << "text: " << text << "\n";
}

bool ScriptedPlayer::ExpectPref(const AutomateStep& step, std::string& why) {
    const PrefStore& store = game_->store;
    // The store is read once, without the patience given to texts and settings. A missing key gets
    // a message of its own, apart from a wrong value.
    if (!store.HasKey(step.text)) {
        why = Quoted(step.text) + " is not stored";
        return false;
    }
    // An int reads as its decimal text, so one comparison serves both kinds.
    const std::string held = store.GetString(step.text);
    if (held == step.value) return true;
    why = Quoted(step.text) + " holds " + Quoted(held) + ", not " + Quoted(step.value);
    return false;
}

// Reads a setting from the systems that act on it rather than from the stored preferences, in the
// spelling a script has to use.
std::string ScriptedPlayer::LiveSetting(const std::string& name) const {
    if (name == "quality") {
        // The level counts only when the window's renderer draws with what that level asks for.
        const int level = game_->qualitySettings.level();
        QualitySettings wanted;
        wanted.SetLevel(level);
        const Renderer& renderer = window_->renderer();
        // On a mismatch the answer is a whole phrase, which cannot equal a bare level number.
        // `ExpectSetting` therefore keeps waiting, and at the end its message shows the phrase.
        if (renderer.maxLights() != wanted.maxLights() || renderer.shadowMapSize() != wanted.shadowMapSize())
            return fmt::format("{} while the renderer draws {} lights and a {} shadow map", level,
                               renderer.maxLights(), renderer.shadowMapSize());
        return std::to_string(level);
    }
    const VehicleSettings& vehicle = VehicleSettings::Instance();
    // The volume is rounded to a whole percent, so 0.754 reads as `75`.
    if (name == "volume") return std::to_string(std::lround(window_->audio().masterVolume() * 100.0f));
    if (name == "units") return vehicle.useMPH ? "mph" : "km/h";
    if (name == "gearbox") return vehicle.useAutomaticGear ? "automatic" : "manual";
    // Tilt is tested before the wheel, so with both flags set the answer is `tilt`.
    if (name == "controls")
        return vehicle.useAccelerometerForSteering ? "tilt" : vehicle.useSteeringWheelForSteering ? "wheel" : "buttons";
    if (name == "consent") return LiveConsent();
    return {};
}

std::string ScriptedPlayer::LiveConsent() const {
    // "yes" or "no" only when every outside service holds the same answer; else who holds what.
    const AdsController* ads = game_->ads();
    // A missing ads controller counts as holding a no.
    const struct {
        const char* service;
        bool given;
    } held[] = {{"ads controller", ads != nullptr && ads->isConsentGiven()},
                {"ad network", game_->adMediationService.HasUserConsent()},
                {"analytics", game_->analyticsService.HasConsent()},
                {"attribution", game_->attributionService.HasConsent()}};
    std::string mixed;
    int given = 0;
    for (const auto& h : held) {
        given += h.given ? 1 : 0;
        mixed += fmt::format("{}{} {}", mixed.empty() ? "" : ", ", h.service, h.given ? "yes" : "no");
    }
    // None of the four gives `no` and all four give `yes`. One to three give the full list, for
    // example `ads controller no, ad network yes, analytics yes, attribution yes`, which matches
    // neither answer and shows who differs.
    if (given == 0) return "no";
    if (given == static_cast<int>(std::size(held))) return "yes";
    return mixed;
}

bool ScriptedPlayer::ExpectSetting(const AutomateStep& step, std::string& why) {
    // The condition below assigns `live` on each try, so the failure message shows the last value
    // read.
    std::string live;
    bool quit = false;
    // A fade (the volume after a shutter) may still be on its way: it has the patience of a text.
    if (FramesUntil([&] { return (live = LiveSetting(step.text)) == step.value; }, options_.patience, why, quit))
        return true;
    if (!quit) why = "the game's " + step.text + " is " + Quoted(live) + ", not " + Quoted(step.value);
    return false;
}

// The time limit is the step's own, not the general patience. The step passes at once, without
// running a frame, if the named scene is already active.
bool ScriptedPlayer::WaitForScene(const AutomateStep& step, std::string& why) {
    SceneManager& scenes = window_->engine().scenes();
    bool quit = false;
    if (FramesUntil([&] { return scenes.activeScene().name() == step.text; }, step.seconds, why, quit))
        return true;
    if (!quit) {
        why = fmt::format("scene {} is still active after {} s", Quoted(scenes.activeScene().name()),
                          step.seconds);
    }
    return false;
}

// Lets the player's car drive itself and runs frames until the race is over. The session is waited
// for with the usual patience, so the step may directly follow the click that starts a race.
bool ScriptedPlayer::RaceAuto(std::string& why) {
    Engine& engine = window_->engine();
    HighwayBattleSessionController* session = nullptr;
    bool quit = false;
    if (!FramesUntil(
            [&] {
                session = FindInScene<HighwayBattleSessionController>(engine.scenes().activeScene());
                return session != nullptr;
            },
            options_.patience, why, quit)) {
        if (!quit) why = "no race is running in scene " + Quoted(engine.scenes().activeScene().name());
        return false;
    }
    Scene& raceScene = engine.scenes().activeScene();
    // The count is noted together with the pointers into this scene; once it differs, they must
    // not be used any more.
    const int loadsBefore = sceneLoads_;
    auto* match = FindInScene<HighwayBattleMatchController>(raceScene);
    auto* menu = FindInScene<RaceMenuController>(raceScene);
    if (match != nullptr && match->endedBy != BattleEnd::None) {
        why = "the race has already ended";
        return false;
    }
    // Before the start the car is already driving itself and keeps doing so;
    // once the player has the wheel, the car's own path controller takes it back.
    session->playerSelfDrives = true;
    // Before the race is active the flag above is enough; the path controller is switched on by
    // hand only in a race already under way.
    if (match != nullptr && match->isRaceActive && session->playerPathController != nullptr) {
        session->playerPathController->SetAiActive(true);
        session->playerPathController->performanceMult = -1.0f;
    }
    // The load count is tested before `menu` and `match` are touched, since a scene change leaves
    // both dangling. With a race menu the wait goes on past the battle's end until the end card is
    // shown, so the next step can act on it; without one, the match having an end is enough.
    const bool ended = FramesUntil(
        [&] {
            if (sceneLoads_ != loadsBefore) return true;  // the game moved on (its objects are gone)
            if (menu != nullptr) return menu->endCardShown();
            return match != nullptr && match->endedBy != BattleEnd::None;
        },
        kLongestRace, why, quit);
    if (!ended && !quit) why = "the race did not end within 240 s";
    return ended;
}

}  // namespace sr
