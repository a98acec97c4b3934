#include "scenes/GameAssets.h"

#include "ai/PathControllerAiSettingsLoader.h"
#include "car/CarCatalogueLoader.h"
#include "scenes/HighwayBattleAssets.h"
#include "platform/core/Engine.h"
#include "platform/services/ServiceSettingsLoader.h"
#include "tournament/TournamentCupsLoader.h"

namespace sr {

GameAssets::GameAssets(Engine& engine, const GameAssetsOptions& options,
                       const std::filesystem::path& assetsRoot)
    : dataDir(options.dataDir),
      store(PrefStore::FileIn(options.dataDir)),
      resources(assetsRoot),
      playerCarList(store, cars.carList),
      playerCredits(store),
      playerDiamonds(store),
      playerTournamentTickets(store),
      winrateDifficultyManager(store),
      tournamentManager(store),
      appServices(engine.mainThread()),
      consentService(engine.mainThread(), serviceSettings),
      attributionService(options.dataDir / "attribution.jsonl"),
      adMediationService(engine.mainThread()),
      analyticsService(engine.mainThread(), options.dataDir / "analytics.jsonl"),
      device(options.deviceProfile) {}

GameAssets::~GameAssets() = default;

std::unique_ptr<GameAssets> GameAssets::Create(Engine& engine, const GameAssetsOptions& options,
                                               std::string& error) {
    const std::filesystem::path root =
        options.assetsRoot.empty() ? ResourceLoader::DefaultRoot() : options.assetsRoot;
    std::unique_ptr<GameAssets> assets(new GameAssets(engine, options, root));
    if (!ServiceSettingsLoader::Load(assets->resources, options.dataDir, assets->serviceSettings, error))
        return nullptr;
    if (!CarCatalogueLoader::Load(assets->resources, assets->cars, error)) return nullptr;
    assets->highwayBattles = std::make_unique<HighwayBattleAssets>(
        assets->cars.carList, assets->resources, assets->store, engine.random(), assets->playerCarList,
        assets->winrateDifficultyManager);
    if (!PathControllerAiSettingsLoader::Load(assets->resources,
                                              assets->highwayBattles->pathControllerAiSettings, error))
        return nullptr;
    if (!assets->highwayBattles->botHandlingModeSettings.Load(assets->resources,
                                                              HandlingModeSettings::BotAssetFile, error))
        return nullptr;
    if (!assets->LinkTournaments(error)) return nullptr;
    return assets;
}

bool GameAssets::LinkTournaments(std::string& error) {
    std::vector<TournamentCupData> cups;
    if (!TournamentCupsLoader::Load(resources, cups, error)) return false;
    tournamentManager.SetCups(std::move(cups));
    tournamentManager.SetWallets(&playerCredits, &playerDiamonds);
    bootSaveHooks.initializeCupStates = [this] { tournamentManager.InitializeCupStates(); };
    highwayBattles->matchMaker.tournamentManager = &tournamentManager;
    highwayBattles->tournamentManager = &tournamentManager;
    highwayBattles->credits = &playerCredits;
    highwayBattles->diamonds = &playerDiamonds;
    return true;
}

}  // namespace sr
