#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/AdFrequencyManagerConfig.h"
#include "config/BotAiConfig.h"
#include "config/CameraSettingsConfig.h"
#include "config/DefaultTracksConfig.h"
#include "config/GameplayConfig.h"
#include "config/HandlingConfig.h"
#include "config/InputSettingsConfig.h"
#include "config/MatchmakingConfig.h"
#include "config/QualitySwitchConfig.h"
#include "config/RewardsConfig.h"
#include "config/SocialFeaturesConfig.h"
#include "config/TrafficDensityConfig.h"
#include "events/VoidEvent.h"
#include "platform/core/Component.h"
#include "platform/services/IRemoteConfigService.h"

namespace sr {

class PrefStore;
struct SocialFeaturesConfigManager;

/// Fetches the remote configuration once when its scene starts, turns each
/// key's value into its configuration record and hands the record to the
/// settings asset that uses it, stores the A/B test group and raises
/// `RemoteConfigsInitialized`. Without fresh values the service completes with
/// the cached or no values; a key without a value leaves its consumer as it was.
///
/// The consumers live in other subsystems, so each is a call set by the scene
/// that holds this component (a consumer left unset takes nothing).
class RemoteConfigController : public Component {
public:
    static constexpr const char* AbIndexKey = "abindex";
    static constexpr const char* DefaultAbIndex = "A";

    template <typename Record>
    using Consumer = std::function<void(const Record&)>;

    /// Raised after every applied fetch.
    ArchitectureTools::Events::VoidEvent* RemoteConfigsInitialized = nullptr;
    Consumer<InputSettingsConfig> InputSettings;       ///< "inputconfig"
    Consumer<CameraSettingsConfig> CameraSettings;     ///< "camconfig"
    Consumer<AdFrequencyManagerConfig> AdManager;      ///< "admanager"
    Consumer<RewardsConfig> Rewards;                   ///< "rewards"
    Consumer<GameplayConfig> Winrate;                  ///< "winrate"
    Consumer<MatchmakingConfig> Matchmaking;           ///< "matchmaking"
    Consumer<BotAiConfig> BotAi;                       ///< "botaiconfig"
    Consumer<TrafficDensityConfig> TrafficDensity;     ///< "trafficdensity"
    Consumer<HandlingConfig> Handling;                 ///< "handling"
    Consumer<QualitySwitchConfig> QualitySwitch;       ///< "quality"
    Consumer<DefaultTracksConfig> DefaultTracks;       ///< "deftrackslist"
    SocialFeaturesConfigManager* SocialFeatures = nullptr;  ///< "socialfeatures"

    /// Authoring output of `GenerateJSON()`: each record's default JSON.
    std::string InputSettingsConfigJSON, CameraConfigJSON, AdManagerJSON, RewardsJSON, WinrateJSON,
        MatchmakingJSON, BotAiConfigJSON, TrafficDensityJSON, HandlingJSON, QualitySwitchJSON, DefaultTracksJSON,
        SocialFeaturesJSON;

    /// The service and the store the A/B group goes to. `answerLimit` bounds
    /// how long `Settled()` waits for the fetch (the service's time-out plus a
    /// margin): a boot that waits for the values never waits longer.
    void Configure(IRemoteConfigService* service, PrefStore* store, std::chrono::milliseconds answerLimit);

    void Start() override;
    void OnDestroy() override;

    /// Applies every key from the service's current values, in order. Every
    /// record is read before any is applied: a value that does not fit its
    /// record applies nothing of this fetch, is logged, and the channel is not
    /// raised; false then.
    bool LoadRemoteConfigs();
    /// Fills the `...JSON` fields with the default JSON of each record.
    void GenerateJSON();

    /// True once the fetch has been applied or has failed, or when its answer
    /// limit has passed (logged once): the boot goes on with the values in effect.
    bool Settled();
    /// Fetches completed and applied so far.
    int appliedFetches() const { return appliedFetches_; }

    /// Whether `document` (a JSON object) holds, under each key it has, a
    /// value its record can take: a string for "abindex", for the rest an
    /// object whose known fields have their field's type (unknown fields are
    /// ignored) or null. The service checks fetched and cached documents with it.
    static bool CheckDocument(const OrderedJson& document, std::string& error);

private:
    void RequestFetch();
    void ApplyRemoteSettings(ConfigOrigin origin);
    /// An initialization or sign-in failure ends the sequence: nothing is fetched.
    void StopSequence(const char* step, const std::string& error);
    /// Wraps a callback so it does nothing once this component is gone.
    template <typename F>
    auto WhileAlive(F callback);

    IRemoteConfigService* service_ = nullptr;
    PrefStore* store_ = nullptr;
    std::chrono::milliseconds answerLimit_{4000};
    std::chrono::steady_clock::time_point startedAt_{};
    std::optional<Notification<ConfigOrigin>::Id> fetchSubscription_;
    bool started_ = false;
    bool settled_ = false;
    bool limitLogged_ = false;
    int appliedFetches_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sr
