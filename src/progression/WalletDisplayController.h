#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace sr {

class Text;
class WalletData;

/// Shows a wallet's balance as a plain decimal number and rolls it from the
/// old value to the new one after each change (ease-out cubic over unscaled
/// time, so it also runs while the game is paused). While hidden it hears no
/// change, so a display shown again rolls from what it last showed to the
/// balance as it is then.
class WalletDisplayController : public Component {
public:
    /// Seconds a roll takes after a change notification.
    static constexpr float ChangeAnimationLength = 0.2f;

    bool AutoUpdateOnStart = true;  ///< show the balance at once when the component starts
    Text* label = nullptr;          ///< the text on screen that shows the number; may be null

    /// The wallet shown; an active display follows the new wallet at once.
    void SetWallet(WalletData* wallet);
    /// Instant: show the balance now. Otherwise stop any roll of this display
    /// and roll from the shown number to the balance over `animationLength` s.
    void UpdateAmount(bool instantUpdate, float animationLength);

    /// The number the label shows now.
    int ShownAmount() const { return shownAmount_; }
    /// The label's text.
    const std::string& LabelText() const { return labelText_; }

    /// start + (end − start) · (1 − (1 − t)³), t clamped to 0..1, truncated toward zero.
    static int RollValue(int start, int end, float t);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Roll(int start, int end, float duration);
    void Subscribe();
    void Unsubscribe();
    void Show(int amount);

    WalletData* wallet_ = nullptr;
    Notification<int>::Id subscription_ = 0;
    int shownAmount_ = 0;
    bool hasStarted_ = false;  ///< `Start` ran: a later activation catches up with the balance
    std::string labelText_;
};

}  // namespace sr
