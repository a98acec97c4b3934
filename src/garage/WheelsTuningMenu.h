#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "car/CarData.h"
#include "platform/core/Component.h"
#include "tuning/AxleSelected.h"

namespace sr {

class Cars;
class PlayerCarList;
class Text;
class Toggle;
class WalletData;
struct WheelDatabase;

/// The rims menu: rim models of the catalogue and the three tyre sizes, per
/// axle. The car on display shows the rim and size on show at once; a rim the
/// axle already owns (bought, or the one fitted) only needs installing, any
/// other is bought for cash. A purchase stores the cash, the bought list and
/// the fitted rim in one write group; an install stores the record.
///
/// `CurrentCarData` is the menu's copy of the stored record; the displayed
/// car's working record holds the preview.
class WheelsTuningMenu : public Component {
public:
    /// What the face on show offers.
    enum class Offer { None = 0, Install = 1, Buy = 2 };

    const WheelDatabase* wheelDatabase = nullptr;
    Cars* cars = nullptr;
    PlayerCarList* playerCars = nullptr;
    WalletData* currentWallet = nullptr;
    CarData CurrentCarData;
    GameObject* BaseLayer = nullptr;
    GameObject* OffersLayer = nullptr;
    Text* rimsSizeText = nullptr;          ///< "S", "M" or "L"
    Text* CurrentRimsIndexText = nullptr;  ///< "RIMS 3/16"
    Text* rimNameText = nullptr;           ///< the rim's id as the catalogue names it; may be null
    Text* messageText = nullptr;           ///< why a purchase was refused; may be null
    GameObject* BuyButton = nullptr;
    GameObject* CantBuyButton = nullptr;
    GameObject* InstallButton = nullptr;
    Text* CanBuyText = nullptr;
    Text* CantBuyText = nullptr;
    std::array<Toggle*, 3> axleToggles{};  ///< index = AxleSelected
    AxleSelected axleSelected = AxleSelected::All;
    int currentRimSize = 1;
    int currentRimIndex = 0;
    std::array<std::string, 3> rimSizeNames = {"S", "M", "L"};
    std::vector<std::string> boughtFrontRims;
    std::vector<std::string> boughtRearRims;
    bool initializeOnEnable = true;
    bool listenToToggles = false;

    /// Analytics of a rim purchase (cost, "Rims"); may be unset.
    std::function<void(int, const std::string&)> carVisualsSpend;
    /// What "GET CASH?" leads to; may be unset.
    std::function<void()> openCashOffers;
    /// After a rim change was stored (the car on display reloads it).
    std::function<void()> onCarDataPushed;

    /// The menu's opening: from the stored record, or (back from the cash offers) as it was.
    void Activate();
    /// Shown again (over the cash offers it opened): the faces follow the balance.
    void OnEnable() override;
    void SwitchAxle(AxleSelected index);
    void NextRims();
    void PreviousRims();
    void UpsizeRims();
    void DownsizeRims();
    /// Charges the face's price and fits the rim; false (nothing changed) when nothing is to be bought
    /// or the cash falls short.
    bool BuyRims();
    /// Fits an owned rim at the size on show; false when the rim on show must be bought first.
    bool InstallRims();
    void CantBuyRims();
    void ResetChanges();
    bool UpdateFrontAxle() const { return axleSelected != AxleSelected::Rear; }
    bool UpdateRearAxle() const { return axleSelected != AxleSelected::Front; }

    /// What the face offers and its price, for the rim and size on show.
    Offer currentOffer() const { return offer_; }
    int currentPrice() const { return price_; }
    /// The rim id on show.
    std::string RimOnShow() const;

    /// Splits a stored list at "," keeping empty pieces ("" gives one empty entry).
    static std::vector<std::string> SplitList(const std::string& joined);
    static std::string JoinList(const std::vector<std::string>& list);

private:
    CarData* ShownRecord() const;
    /// The garage's record of the car as it is now (the menu's copy when it has none).
    CarData LiveRecord() const;
    void RebuildShown() const;
    /// The menu's own refresh: texts, the preview on the car, the offer and its face.
    void UpdateRims();
    void ShowFaces();
    void Say(const std::string& text);
    int IndexOf(const std::string& rimId) const;

    Offer offer_ = Offer::None;
    int price_ = 0;
};

}  // namespace sr
