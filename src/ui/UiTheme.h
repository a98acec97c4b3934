#pragma once

#include "platform/core/MathTypes.h"
#include "platform/ui/Selectable.h"

namespace sr {

/// The game's one look, read by every screen builder: colours (linear RGBA
/// 0..1), font sizes, spacing, corner radii and the button states. Sizes are
/// canvas units at the 1920x1080 reference resolution; canvases scale them
/// with the screen.
///
/// Text colours: `kText` for values, `kLabel` for captions, `kAccent` for the
/// one number that matters on a card. Money always shows its colour and icon:
/// cash in `kCash`, gems in `kGems`, tickets in `kTickets`.
class UiTheme {
public:
    // --- colours ---
    static constexpr Vector4 kPanel{0.03f, 0.035f, 0.05f, 0.62f};        ///< translucent near-black blue
    /// Menu panels and cards over the garage's 3D view: the densest the translucent panel
    /// gets, so the turntable's floor markings do not read through the texts.
    static constexpr Vector4 kCard{0.03f, 0.035f, 0.05f, 0.7f};
    static constexpr Vector4 kPanelSolid{0.04f, 0.045f, 0.06f, 0.92f};  ///< cards over the 3D view
    static constexpr Vector4 kAccent{1.0f, 0.62f, 0.1f, 1.0f};          ///< primary action, selection
    static constexpr Vector4 kPlayer{0.2f, 0.75f, 1.0f, 1.0f};
    static constexpr Vector4 kRival{1.0f, 0.32f, 0.18f, 1.0f};
    static constexpr Vector4 kDanger = kRival;  ///< sell, end race, a failed purchase
    static constexpr Vector4 kText{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Vector4 kLabel{0.65f, 0.65f, 0.65f, 1.0f};
    static constexpr Vector4 kOnAccent{0.06f, 0.05f, 0.04f, 1.0f};  ///< text on an accent-filled face
    static constexpr Vector4 kCash{0.72f, 0.86f, 0.32f, 1.0f};      ///< green-gold
    static constexpr Vector4 kGems{0.3f, 0.88f, 0.95f, 1.0f};       ///< cyan
    static constexpr Vector4 kTickets{0.68f, 0.5f, 1.0f, 1.0f};     ///< violet
    static constexpr Vector4 kSecondaryFace{0.08f, 0.09f, 0.12f, 0.85f};
    static constexpr Vector4 kScrim{0.0f, 0.0f, 0.02f, 0.6f};  ///< behind a modal screen
    static constexpr float kDisabledAlpha = 0.35f;

    // --- type sizes ---
    static constexpr float kBigNumberSize = 72.0f;
    static constexpr float kHeadingSize = 48.0f;
    static constexpr float kBodySize = 30.0f;
    static constexpr float kLabelSize = 23.0f;

    // --- spacing and shapes ---
    static constexpr float kGrid = 8.0f;           ///< every gap is a multiple of it
    static constexpr float kSafeMargin = 48.0f;    ///< from every edge of the screen
    static constexpr float kCornerRadius = 12.0f;  ///< panels
    static constexpr float kButtonCornerRadius = 16.0f;
    static constexpr float kButtonHeight = 88.0f;  ///< at least a thumb high
    static constexpr float kOutlineWidth = 3.0f;   ///< secondary buttons and the selected card
    static constexpr float kFocusOutlineWidth = 5.0f;
    static constexpr float kTopBarHeight = 112.0f;

    // --- motion ---
    static constexpr float kFadeSeconds = 0.2f;  ///< menu changes fade (150-250 ms)

    /// Tints of a button's face in its states (times its colour); disabled
    /// faces keep their colour at `kDisabledAlpha`.
    static ColorTints ButtonTints() {
        ColorTints t;
        t.normal = Vector4(0.92f, 0.92f, 0.92f, 1.0f);
        t.highlighted = Vector4(1.0f);
        t.pressed = Vector4(0.72f, 0.72f, 0.72f, 1.0f);
        t.disabled = Vector4(1.0f, 1.0f, 1.0f, kDisabledAlpha);
        return t;
    }
};

}  // namespace sr
