#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "ui/RaceMode.h"

namespace sr {

class AdsController;
class GameObject;
class TestDriveManager;

/// The car shop's test-drive panel: a rewarded video earns one test drive, a
/// free drive in the car on show, bought or not. One of four faces shows at a
/// time: loading (no video yet), retry (the load failed), watch (a video is
/// ready), start drive (a test drive is granted). Starting picks a track, uses
/// the grant up and loads the track's free-drive scene.
class TestDriveButton : public Component {
public:
    static constexpr const char* kClickedFlow = "UserFlow:TestDriveClicked";
    static constexpr const char* kUsedFlow = "UserFlow:TestDriveUsed";

    AdsController* adsController = nullptr;
    TestDriveManager* testDriveManager = nullptr;
    GameObject* loadingButton = nullptr;
    GameObject* loadButton = nullptr;
    GameObject* playButton = nullptr;
    GameObject* startDriveButton = nullptr;
    float storedVolume = 1.0f;  ///< full volume: the stored "Volume" / 100

    /// The car shop's car on show.
    std::function<std::string()> activeCarId;
    /// Opens the track selection for a mode; the callback gets the free-drive scene picked.
    std::function<void(RaceMode, std::function<void(const std::string&)>)> openTrackSelection;
    /// The race loader: loads the scene (the test drive's free drive).
    std::function<void(const std::string& sceneName)> loadRace;
    std::function<void(const std::string&)> recordUserFlow;

    /// The watch button.
    void ShowRewardedAd();
    /// The video was watched to its end: a test drive is granted.
    void HandleReward();
    /// The start-drive button.
    void OpenTrackSelectMenu();
    void StartRegularTestDrive(const std::string& trackName);
    void StartTestDrive(const std::string& trackName);
    void UpdateButtonState();
    /// The retry button: asks for a video again.
    void ReloadVideo();

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Face { Loading, Retry, Watch, StartDrive };
    void ShowFace(Face face);
    bool Granted() const;
    /// The car on show when the start button was pressed: the track selection may change the turntable.
    std::string chosenCarId_;
    void SetVolume(float volume);

    Notification<>::Id loadedId_ = 0;
    Notification<>::Id failedId_ = 0;
    Notification<>::Id closedId_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sr
