/*
 * Turns a watched rewarded video into one test drive and starts that drive. While the panel is
 * enabled, the ads controller's notifications pick the face, but a grant still held outranks them.
 * The video's reward callback sets the grant in the TestDriveManager; the start button then asks
 * for a track, and the track callback spends the grant and loads the scene. The volume drops to
 * zero for the video and comes back through UpdateButtonState.
 */
#include "ads/TestDriveButton.h"

#include "ads/AdsController.h"
#include "ads/TestDriveManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace sr {

void TestDriveButton::OnEnable() {
    if (adsController != nullptr) {
        // A video that loads or fails must not replace the start-drive face while a grant waits to
        // be used.
        loadedId_ = adsController->RewardedLoaded.Subscribe([this] {
            if (!Granted()) ShowFace(Face::Watch);
        });
        failedId_ = adsController->RewardedFailedToLoad.Subscribe([this] {
            if (!Granted()) ShowFace(Face::Retry);
        });
        // Closing restores the volume as well as the face, whether or not the reward was earned.
        closedId_ = adsController->RewardedAdClosed.Subscribe([this] { UpdateButtonState(); });
    }
    UpdateButtonState();
}

void TestDriveButton::OnDisable() {
    if (adsController == nullptr) return;
    adsController->RewardedLoaded.Unsubscribe(loadedId_);
    adsController->RewardedFailedToLoad.Unsubscribe(failedId_);
    adsController->RewardedAdClosed.Unsubscribe(closedId_);
    loadedId_ = failedId_ = closedId_ = 0;
}

bool TestDriveButton::Granted() const { return testDriveManager != nullptr && testDriveManager->IsTestDriveGranted(); }

void TestDriveButton::ShowFace(Face face) {
    const auto show = [](GameObject* object, bool shown) {
        if (object != nullptr) object->SetActive(shown);
    };
    show(loadingButton, face == Face::Loading);
    show(loadButton, face == Face::Retry);
    show(playButton, face == Face::Watch);
    show(startDriveButton, face == Face::StartDrive);
}

void TestDriveButton::SetVolume(float volume) {
    if (auto* audio = engine().FindSystem<AudioSystem>()) audio->SetMasterVolume(volume);
}

void TestDriveButton::UpdateButtonState() {
    SetVolume(storedVolume);
    if (Granted()) {
        ShowFace(Face::StartDrive);
    } else if (adsController != nullptr && adsController->IsRewardedReady()) {
        ShowFace(Face::Watch);
    } else {
        ShowFace(Face::Loading);
    }
}

void TestDriveButton::ReloadVideo() {
    ShowFace(Face::Loading);
    if (adsController != nullptr) adsController->LoadRewardedAd();
}

void TestDriveButton::ShowRewardedAd() {
    if (recordUserFlow) recordUserFlow(kClickedFlow);
    if (adsController == nullptr || !adsController->IsRewardedReady()) {
        ShowFace(Face::Loading);
        return;
    }
    // Should the callback outlive this component, alive_ has expired with it and the dangling this
    // is left untouched.
    std::weak_ptr<bool> alive = alive_;
    adsController->ShowRewarded([this, alive] {
        if (!alive.expired()) HandleReward();
    });
    SetVolume(0.0f);
}

void TestDriveButton::HandleReward() {
    if (testDriveManager == nullptr) return;
    testDriveManager->GrantTestDrive();
    ShowFace(Face::StartDrive);
}

void TestDriveButton::OpenTrackSelectMenu() {
    if (!Granted()) return;
    if (!openTrackSelection) {
        Log::Error("TestDriveButton: no track selection to pick the test drive's track from");
        return;
    }
    chosenCarId_ = activeCarId ? activeCarId() : std::string();
    std::weak_ptr<bool> alive = alive_;
    openTrackSelection(RaceMode::TestDrive, [this, alive](const std::string& trackName) {
        if (!alive.expired()) StartRegularTestDrive(trackName);
    });
}

void TestDriveButton::StartRegularTestDrive(const std::string& trackName) {
    if (recordUserFlow) recordUserFlow(kUsedFlow);
    StartTestDrive(trackName);
}

// The car is settled before the grant is spent: when neither the button press nor the shop gives a
// car id, this returns with the grant intact. The remembered id is cleared once read, so it cannot
// leak into a later drive.
void TestDriveButton::StartTestDrive(const std::string& trackName) {
    if (testDriveManager == nullptr || !Granted()) return;  // one grant, one drive
    std::string car = chosenCarId_;
    if (car.empty() && activeCarId) car = activeCarId();
    chosenCarId_.clear();
    if (car.empty()) {
        Log::Error("TestDriveButton: no car on show to test-drive");
        return;
    }
    // Spent before the scene load, so a second track callback stops at the Granted check above.
    testDriveManager->UseTestDrive(car);
    if (loadRace) loadRace(trackName);
}

}  // namespace sr
