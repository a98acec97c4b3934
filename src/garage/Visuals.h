#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "car/CarData.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "tuning/AxleSelected.h"

namespace sr {

class Cars;
class ColorPicker;
class PlayerCarList;
class Text;
class Toggle;
class WalletData;

/// The paint menu: the current car's body, or its rims per axle, in one of
/// four finishes and any colour. Every choice shows at once on the car on
/// display (its working record, repainted); the price of what is on show is
/// on the buy face, and only `BuyRepaint` charges it and stores the new paint,
/// the cash and the record in one write group. `ResetChanges` (leaving
/// without buying) puts the stored look back on the car.
///
/// `CurrentCarData` is the menu's copy of the stored record; the displayed
/// car's working record holds the preview.
class Visuals : public Component {
public:
    static constexpr float kColorEqualityThreshold = 9.9999994e-11f;

    std::array<int, 4> materialPricesBody = {2500, 4000, 7500, 10000};  ///< cash, by finish index
    std::array<int, 4> materialPricesRims = {500, 800, 1500, 2000};     ///< cash per axle, by finish index
    std::array<std::string, 4> materialNames = {"GLOSS", "METALLIC", "MATTE", "CHROME"};
    ColorPicker* picker = nullptr;
    Cars* cars = nullptr;  ///< the car shop: its car on display takes the preview
    CarData CurrentCarData;
    PlayerCarList* playerCars = nullptr;
    WalletData* currentWallet = nullptr;
    GameObject* BaseLayer = nullptr;
    GameObject* OffersLayer = nullptr;
    GameObject* BuyButton = nullptr;
    GameObject* CantBuyButton = nullptr;
    Text* CanBuyText = nullptr;
    Text* CantBuyText = nullptr;
    Text* messageText = nullptr;  ///< why a repaint was refused; may be null
    std::array<Toggle*, 3> axleToggles{};      ///< index = AxleSelected
    std::array<Toggle*, 4> materialToggles{};  ///< index = finish index
    AxleSelected axleSelected = AxleSelected::All;
    bool initializeOnEnable = true;
    bool listenToToggles = false;
    bool isBody = true;
    Color currCol;
    int currentMaterialIndex = 0;

    /// Analytics of a paid repaint (cost, "BodyPaint" or "RimsPaint"); may be unset.
    std::function<void(int, const std::string&)> carVisualsSpend;
    /// What "GET CASH?" leads to; may be unset.
    std::function<void()> openCashOffers;
    /// After a repaint was stored (the car on display reloads it).
    std::function<void()> onCarDataPushed;

    void EnableBodyPaint();
    void EnableRimsPaint();
    /// Opens the body or rims page and shows its stored look (the panel's opening).
    void Open(bool body);
    void SwitchAxle(AxleSelected index);
    void SelectPaintType(const std::string& paintType);
    void SwitchMaterial(const std::string& paintType);
    void UpdateColor(const Color& newColor);
    /// Charges the price on the buy face and stores the paint on show; false (nothing
    /// changed) when there is nothing to pay for or the cash falls short.
    bool BuyRepaint();
    void CantBuyRepaint();
    void ResetChanges();
    bool UpdateFrontAxle() const { return axleSelected != AxleSelected::Rear; }
    bool UpdateRearAxle() const { return axleSelected != AxleSelected::Front; }
    /// "GLOSS" 0, "METALLIC" 1, "MATTE" 2, "CHROME" 3; -1 (and "Wrong color name") for any other text.
    static int GetMaterialIndex(std::string_view paintType);
    /// Equal when the squared r, g, b, a differences add up to less than the threshold.
    static bool ColorsEqual(const Color& a, const Color& b);
    /// Cash the paint on show costs against the stored paint.
    int CurrentPrice() const;

    void OnEnable() override;

private:
    CarData* ShownRecord() const;
    void RepaintShown(bool body) const;
    void PreviewRims(bool finish, bool colour);
    void ShowPrice(int price);
    void HideFaces();
    bool MenuVisible() const;
    void Say(const std::string& text);
    const std::string& ChosenFinish() const;
};

}  // namespace sr
