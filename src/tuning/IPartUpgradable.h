#pragma once

namespace sr {

class CarSetupState;
struct CarData;

/// The menu a performance part sits in (the upgrades menu, or the stance menu
/// for the suspension part it embeds): it holds the current car's live state,
/// stores changed records and opens the shop's pages.
class IPartUpgradable {
public:
    virtual ~IPartUpgradable() = default;
    /// The current car's state, built on the garage's live record; null when there is no current car.
    virtual CarSetupState* GetCurrentCarSetupState() = 0;
    /// Stores a changed record of the current car and refreshes every part.
    virtual void PushNewCarData(const CarData& newCarData) = 0;
    /// Leaves the menu for the shop's cash page.
    virtual void OpenOffers() = 0;
    /// Leaves the menu for the research-point exchange.
    virtual void OpenCarTuningExperienceExchange() = 0;
    /// The current car's worth in cash (a gem price counts 200 cash a gem).
    virtual int GetCurrentCarPrice() = 0;
};

}  // namespace sr
