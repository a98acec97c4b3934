/*
 * Brings remote settings into the running game. Start initializes the service, signs in where
 * needed and requests a fetch; the completion notice then leads through ApplyRemoteSettings to
 * LoadRemoteConfigs, which reads and checks every record before the first consumer is called.
 * Configure has to supply the service before Start, which otherwise does nothing. Settled tells a
 * waiting caller when to go on: after an answer, a failed step or the time limit. CheckDocument
 * runs the same shape check on a whole document without applying it.
 */
#include "config/RemoteConfigController.h"

#include <tuple>

#include "config/SocialFeaturesConfigManager.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonShape.h"
#include "platform/store/JsonNesting.h"
#include "platform/store/PrefStore.h"

namespace sr {
namespace {

/// The JSON keys of the records, in the order they are applied.
using RecordsInOrder =
    std::tuple<AdFrequencyManagerConfig, RewardsConfig, GameplayConfig, MatchmakingConfig, BotAiConfig,
               TrafficDensityConfig, HandlingConfig, QualitySwitchConfig, CameraSettingsConfig,
               InputSettingsConfig, DefaultTracksConfig, SocialFeaturesConfig>;

// Calls the visitor once per record type, in tuple order. The null pointer only carries the type
// and must not be dereferenced.
template <typename F>
void ForEachRecordType(F&& visit) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (visit(static_cast<std::tuple_element_t<I, RecordsInOrder>*>(nullptr)), ...);
    }(std::make_index_sequence<std::tuple_size_v<RecordsInOrder>>());
}

/// Whether `value` fits the record `Record`: an object whose fields, where it
/// has them, hold their field's type (arrays element by element). Unknown
/// fields are allowed: a newer document may carry fields this build lacks.
template <typename Record>
bool FitsRecord(const OrderedJson& value, std::string_view key, std::string& error) {
    // A default record serves as the pattern, so the type of each default value is the type a
    // field must have.
    const OrderedJson shape = ToJsonValue(Record{});
    std::vector<JsonShapeMismatch> mismatches = JsonShape::Mismatches(value, shape, key, /*unknownKeysMismatch=*/false);
    if (mismatches.empty() && value.is_object()) {
        for (const auto& field : shape.items()) {
            const auto given = value.find(field.key());
            // The first default element sets the type for the whole array; an empty default array
            // offers no pattern, so its elements go unchecked. For "DfcltMlt": [95, "x"], element
            // 0 fits and element 1 is reported under matchmaking.DfcltMlt[1].
            if (!field.value().is_array() || field.value().empty() || given == value.end()) continue;
            for (std::size_t i = 0; i < given->size() && mismatches.empty(); ++i)
                mismatches = JsonShape::Mismatches((*given)[i], field.value().front(),
                                                   std::string(key) + "." + field.key() + "[" + std::to_string(i) + "]",
                                                   /*unknownKeysMismatch=*/false);
        }
    }
    if (mismatches.empty()) return true;
    error = mismatches.front().field + ": " + mismatches.front().problem;
    return false;
}

/// One key's value on its way to its consumer.
template <typename Record>
struct PendingKey {
    PendingKey(const RemoteConfigController::Consumer<Record>* consumerOfKey) : consumer(consumerOfKey) {}

    // Not owned: the consumer must outlive this object.
    const RemoteConfigController::Consumer<Record>* consumer;
    std::string json;  ///< empty: the key has no value
    Record record;

    bool Read(const IRemoteConfigService& service) {
        json = service.GetJson(Record::RemoteKey, "");
        // A key without a value counts as readable, so it does not hold back the other records.
        if (json.empty()) return true;
        std::string error;
        const OrderedJson value = ParseJsonWithinNesting(json);
        if (value.is_discarded()) {
            error = "not valid JSON";
        } else if (FitsRecord<Record>(value, Record::RemoteKey, error)) {
            // Converted only after the shape check, so a value of the wrong type does not get this
            // far.
            FromJsonValue(value, record, Record::RemoteKey);
            return true;
        }
        Log::Errorf("Remote Config {} cannot be read ({}); nothing of this fetch is applied", Record::RemoteKey,
                    error);
        return false;
    }

    void Apply() const {
        if (json.empty()) {
            Log::Info(std::string("Remote Config ") + Record::RemoteKey + " is empty");
            return;
        }
        // A consumer that is not set is skipped. For an empty key this line is not reached, so the
        // consumer keeps the values it has.
        if (*consumer) (*consumer)(record);
        Log::Info(std::string("Initialized Config ") + Record::RemoteKey);
        Log::Info(json);
    }
};

}  // namespace

void RemoteConfigController::Configure(IRemoteConfigService* service, PrefStore* store,
                                       std::chrono::milliseconds answerLimit) {
    service_ = service;
    store_ = store;
    answerLimit_ = answerLimit;
}

template <typename F>
auto RemoteConfigController::WhileAlive(F callback) {
    // The callbacks capture a bare this pointer, so the weak pointer is tested before each call.
    // Once OnDestroy has released alive_, a late answer is ignored.
    return [alive = std::weak_ptr<bool>(alive_), callback = std::move(callback)](auto&&... args) {
        if (alive.lock()) callback(std::forward<decltype(args)>(args)...);
    };
}

void RemoteConfigController::Start() {
    if (started_ || service_ == nullptr) return;  // one fetch per life of the component
    started_ = true;
    startedAt_ = std::chrono::steady_clock::now();
    // Offline, initialization and sign-in are left out, but the fetch is still requested so that
    // the service can report cached or default values.
    if (!service_->HasInternetConnection()) {
        RequestFetch();
        return;
    }
    service_->InitializeAsync(WhileAlive([this](bool ok, const std::string& error) {
        if (!ok) return StopSequence("initialization", error);
        if (service_->IsSignedIn()) return RequestFetch();
        service_->SignInAnonymouslyAsync(WhileAlive([this](bool signedIn, const std::string& signInError) {
            if (!signedIn) return StopSequence("sign-in", signInError);
            RequestFetch();
        }));
    }));
}

void RemoteConfigController::OnDestroy() {
    // Released first: this also silences pending initialization and sign-in answers, which have no
    // subscription to cancel.
    alive_.reset();
    if (fetchSubscription_ && service_ != nullptr) service_->FetchCompleted.Unsubscribe(*fetchSubscription_);
    fetchSubscription_.reset();
}

void RemoteConfigController::StopSequence(const char* step, const std::string& error) {
    Log::Errorf("Remote configuration: the service's {} failed ({}); nothing is fetched this launch", step, error);
    // Marks the sequence as finished, so Settled returns true at once instead of waiting for the
    // time limit.
    settled_ = true;
}

void RemoteConfigController::RequestFetch() {
    // Subscribes before fetching, so a completion raised during the FetchConfigs call is not
    // missed. The subscription lasts until OnDestroy, and a further completion is applied in the
    // same way.
    fetchSubscription_ =
        service_->FetchCompleted.Subscribe(WhileAlive([this](ConfigOrigin origin) { ApplyRemoteSettings(origin); }));
    service_->FetchConfigs(RemoteConfigAttributes{}, RemoteConfigAttributes{});
}

void RemoteConfigController::ApplyRemoteSettings(ConfigOrigin origin) {
    switch (origin) {
        case ConfigOrigin::Remote: Log::Info("Config Origin Remote"); break;
        case ConfigOrigin::Cached:
            Log::Info("No settings loaded this session; using cached values from a previous session.");
            break;
        case ConfigOrigin::Default: Log::Info("No settings loaded this session; using default values."); break;
    }
    if (LoadRemoteConfigs()) {
        ++appliedFetches_;
        if (RemoteConfigsInitialized != nullptr) RemoteConfigsInitialized->Raise();
    }
    // Set for a refused fetch too: the answer has come, and waiting longer would bring nothing.
    // The event and the counter above are reserved for a fetch that was applied.
    settled_ = true;
}

bool RemoteConfigController::LoadRemoteConfigs() {
    if (service_ == nullptr) return false;
    const std::string abIndex = service_->GetString(AbIndexKey, DefaultAbIndex);
    // Wraps the settings object as a consumer so that this record takes the same path as the
    // others. It has to stay in scope until the apply step, because its pending key holds a
    // pointer to it.
    const Consumer<SocialFeaturesConfig> socialFeatures = [this](const SocialFeaturesConfig& config) {
        if (SocialFeatures != nullptr) SocialFeatures->InitializeFromConfig(config);
    };
    // The types and the consumers below pair up by position, and this order is also the order of
    // reading and applying. Keep it the same as in RecordsInOrder when adding a record.
    std::tuple<PendingKey<AdFrequencyManagerConfig>, PendingKey<RewardsConfig>, PendingKey<GameplayConfig>,
               PendingKey<MatchmakingConfig>, PendingKey<BotAiConfig>, PendingKey<TrafficDensityConfig>,
               PendingKey<HandlingConfig>, PendingKey<QualitySwitchConfig>, PendingKey<CameraSettingsConfig>,
               PendingKey<InputSettingsConfig>, PendingKey<DefaultTracksConfig>, PendingKey<SocialFeaturesConfig>>
        keys{{&AdManager},     {&Rewards},        {&Winrate},  {&Matchmaking},   {&BotAi},         {&TrafficDensity},
             {&Handling},      {&QualitySwitch},  {&CameraSettings}, {&InputSettings}, {&DefaultTracks}, {&socialFeatures}};
    // Every value is read before any is applied, so a fetch is taken whole or not at all.
    const bool readable = std::apply([&](auto&... key) { return (key.Read(*service_) && ...); }, keys);
    // Reading stops at the first unreadable key, so just that one is logged. Nothing has been
    // stored or applied at this point.
    if (!readable) return false;
    // Written only when it differs, which spares needless writes. The HasKey test makes sure that
    // an empty index is stored the first time as well, since a missing key would also read as
    // empty.
    if (store_ != nullptr && (!store_->HasKey(AbIndexKey) || store_->GetString(AbIndexKey, "") != abIndex))
        store_->SetString(AbIndexKey, abIndex);
    std::apply([](const auto&... key) { (key.Apply(), ...); }, keys);
    return true;
}

// Writes out the built-in defaults, not the fetched values, so the texts follow the field defaults
// in the record types.
void RemoteConfigController::GenerateJSON() {
    InputSettingsConfigJSON = ToJson(InputSettingsConfig{});
    CameraConfigJSON = ToJson(CameraSettingsConfig{});
    AdManagerJSON = ToJson(AdFrequencyManagerConfig{});
    RewardsJSON = ToJson(RewardsConfig{});
    WinrateJSON = ToJson(GameplayConfig{});
    MatchmakingJSON = ToJson(MatchmakingConfig{});
    BotAiConfigJSON = ToJson(BotAiConfig{});
    TrafficDensityJSON = ToJson(TrafficDensityConfig{});
    HandlingJSON = ToJson(HandlingConfig{});
    QualitySwitchJSON = ToJson(QualitySwitchConfig{});
    DefaultTracksJSON = ToJson(DefaultTracksConfig{});
    SocialFeaturesJSON = ToJson(SocialFeaturesConfig{});
}

bool RemoteConfigController::Settled() {
    if (settled_) return true;
    if (!started_) return false;
    // With a limit of 3000 ms this is false at 2999 ms and true from 3000 ms on. The steady clock
    // keeps the wait independent of changes to the system time.
    if (std::chrono::steady_clock::now() - startedAt_ < answerLimit_) return false;
    if (!limitLogged_) {
        Log::Warningf("Remote configuration: no answer within {} ms; the game goes on with the values in effect",
                      answerLimit_.count());
        limitLogged_ = true;
    }
    // settled_ is left unset, so an answer that arrives after the limit is still applied.
    return true;
}

bool RemoteConfigController::CheckDocument(const OrderedJson& document, std::string& error) {
    const auto abIndex = document.find(AbIndexKey);
    // A missing or null key is accepted, here and for the records below.
    if (abIndex != document.end() && !abIndex->is_null() && !abIndex->is_string()) {
        error = std::string(AbIndexKey) + ": expected a string, found " + JsonShape::Describe(*abIndex);
        return false;
    }
    bool fits = true;
    ForEachRecordType([&]<typename Record>(Record*) {
        // The visit cannot be broken off, so after the first misfit the remaining types are passed
        // over and the error keeps naming that one.
        if (!fits) return;
        const auto value = document.find(Record::RemoteKey);
        if (value != document.end() && !value->is_null()) fits = FitsRecord<Record>(*value, Record::RemoteKey, error);
    });
    return fits;
}

}  // namespace sr
