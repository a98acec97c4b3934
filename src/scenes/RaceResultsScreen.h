#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

class GameObject;
class RaceMenuController;
class RaceResultController;
class Text;
class UiBuilder;
struct HighwayBattlePresentationOptions;

/// The results card of a highway battle, drawn over the frozen race: the
/// outcome, why the battle ended and its score, the experience, cash and gems
/// paid, research points earned, the win streak's bars, the balances after
/// the payment, and the ways out (garage, next race, the doubled reward when
/// a rewarded video is ready). It fills the result controller's texts and
/// buttons; the controller decides what they say and do.
class RaceResultsScreen {
public:
    /// Builds the card into `menuCanvas` (hidden until the battle ends) and wires it to
    /// `results`; the race menu's end-card keys (Enter, Esc) lead to its buttons.
    static void Build(const UiBuilder& ui, GameObject& menuCanvas, GameObject& hud, RaceResultController& results,
                      RaceMenuController& menu, const HighwayBattlePresentationOptions& options);
    /// Width of one balance cell.
    static constexpr float kBalanceWidth = 320.0f;
    /// A balance under a card's rewards, centred `x` from the middle of `row`: its caption on the
    /// left, the rolling number on the right. Returns the number's text.
    static Text& Balance(const UiBuilder& ui, GameObject& row, const char* name, float x, const char* caption,
                         const Vector4& colour);
};

}  // namespace sr
