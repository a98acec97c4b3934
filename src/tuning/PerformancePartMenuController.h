#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "car/CarData.h"
#include "car/CarSetupState.h"
#include "platform/core/Component.h"

namespace sr {

class CarTuningExperinceManager;
class IPartUpgradable;
class Text;
class TuningButtonController;
class TuningReporter;
class WalletData;

/// One performance part in a menu (engine, turbo, gearbox, weight reduction,
/// brakes or suspension). Its next stage is first researched with the car's
/// research points, then bought with cash; both prices grow with the car's
/// worth. It keeps a preview: the live record with this part one stage up,
/// from which the "after the upgrade" values are shown.
///
/// A purchase is one write group: the price spent and the new record are
/// stored together or not at all. A purchase that cannot be made (not enough
/// cash or points, not researched yet, already at the last stage) changes
/// nothing and says why in `messageText`.
class PerformancePartMenuController : public Component {
public:
    static constexpr int MaxStage = 3;
    /// Prices indexed by the stage being bought or researched (1..3; 4 is only computed at stage 3).
    using PriceTable = std::array<float, 5>;
    using ResearchTable = std::array<int, 5>;

    TuningButtonController* tuningButtonController = nullptr;
    IPartUpgradable* PartsController = nullptr;
    /// The live record with this part moved to the next stage.
    CarData CarDataLocalCopy;
    /// The state of that preview.
    std::optional<CarSetupState> CarSetupStateLocalCopy;
    WalletData* PlayerCredits = nullptr;
    CarTuningExperinceManager* CarTuningExperince = nullptr;
    TuningReporter* reporter = nullptr;  ///< analytics; may stay null
    Text* messageText = nullptr;         ///< why a purchase was refused; may stay null
    bool IsPartResearched = false;       ///< the next stage is researched (or the part is at its last stage)
    int CurrentStage = 0;                ///< installed stage of this part
    int CurrentUpgradePrice = 0;         ///< cash price of the next stage
    int CurrentResearchPrice = 0;        ///< research-point price of the next stage

    static constexpr const char* NotEnoughCash = "Not enough cash";
    static constexpr const char* NotEnoughPoints = "Not enough research points";
    static constexpr const char* AtLastStage = "Already at the last stage";
    static constexpr const char* NotResearched = "Research this stage first";
    static constexpr const char* AlreadyResearched = "This stage is already researched";

    /// The analytics name of the part ("Engine", "Turbo", ...).
    virtual const char* PartName() const = 0;
    /// Cash price of stage `stage` (1..4) for a car worth `carPrice` cash.
    virtual int CashPrice(int stage, int carPrice) const = 0;
    /// Research-point price of stage `stage` (1..4) for a car worth `carPrice` cash.
    int ResearchPrice(int stage, int carPrice) const;

    void Initialize(IPartUpgradable* currentPartsController, WalletData* currentPlayerCredits,
                    CarTuningExperinceManager* currentCarTuningExperince);
    /// Takes a new record as the preview's base and refreshes the part.
    void UpdateCarData(const CarData& newCarData);
    /// Re-evaluates the button face against the balances.
    void UpdateButtonsState();

    /// Buys the researched next stage with cash (bound to the "UPGRADE" face).
    void BuyUpgrade();
    /// Researches the next stage with the car's points (bound to the "RESEARCH" face).
    void ResearchUpgrade();
    /// "GET CASH": the shop's cash page.
    void CantBuy();
    /// "GET MORE": the research-point exchange.
    void CantResearch();

    /// This part's stage in a record.
    int StageIn(const CarData& data) const { return data.*StageField(); }

protected:
    virtual int32_t CarData::*StageField() const = 0;
    virtual bool CarData::*ResearchedField() const = 0;
    virtual const ResearchTable& StageResearchPrices() const = 0;

    virtual void UpdateCurrentStage();
    /// Fills the part's rows from the host's live state and the preview's.
    virtual void UpdateSpecDisplays() = 0;
    virtual void CheckCanResearch();
    virtual void CheckCanBuy();
    virtual void ApplyResearchToCarData(bool isResearched);
    virtual void RaisePartBought(int upgradePrice);
    virtual void RaisePartResearched(int researchPrice);

    /// trunc(multiplier of `stage` times the car's worth); 0 outside the table.
    static int PriceFromMultipliers(const PriceTable& multipliers, int stage, int carPrice);

    /// The host's live state; null (logged) when there is no host or no current car.
    const CarSetupState* LiveState() const;

private:
    void UpdateCarSetupState();
    int NextStagePriceIndex() const { return CurrentStage + 1; }
    void Refuse(const char* reason);
    void ClearMessage();
    static bool AllPartsAtLastStage(const CarData& data);
};

}  // namespace sr
