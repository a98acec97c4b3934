#pragma once

#include <optional>

#include "platform/core/Notification.h"
#include "platform/services/IConsentService.h"
#include "platform/services/ServiceSettings.h"

namespace sr {

class MainThreadQueue;
class PrefStore;

/// The consent service of this build. The player answers once, in the game's
/// own dialog, for every service alike; the answer is stored at once under
/// "ConsentGiven" (1 agreed, 0 declined) and asked again only from the
/// settings. The dialog is the game's to draw (`SetDialog`): a run that cannot
/// show one (headless runs, simulations) asks nothing and, without a stored
/// answer, runs as declined. A deployment that needs no consent
/// (`consentRequired` false) asks nothing and counts as agreed.
class LocalConsentService : public IConsentService {
public:
    static constexpr const char* ConsentKey = "ConsentGiven";

    /// Shows the dialog; `answer` is called once with the player's choice.
    using Dialog = std::function<void(std::function<void(bool accepted)> answer)>;

    LocalConsentService(MainThreadQueue& mainThread, const ServiceSettings& settings, PrefStore& store)
        : mainThread_(mainThread), settings_(settings), store_(store) {}

    void SetDialog(Dialog dialog) { dialog_ = std::move(dialog); }
    bool HasDialog() const { return static_cast<bool>(dialog_); }
    /// True from the dialog's showing until the player has answered.
    bool AwaitingAnswer() const { return awaiting_; }
    /// An answer that stands for this run when none is stored (a scripted run
    /// playing a new game); it is not written.
    void PresetAnswer(bool accepted) { presetAnswer_ = accepted; }

    void Initialize(Ready onReady, Failed onError) override;
    void ShowFirstLayer(Dismissed onDismissed) override;
    bool ConsentGiven() const override;

    /// The stored answer; none before the player has answered.
    std::optional<bool> StoredAnswer() const;
    /// Stores the player's answer at once and tells `AnswerChanged`; false when
    /// the store could not keep it (the answer still holds for this run).
    bool StoreAnswer(bool accepted);
    /// The per-service answers for one choice, one per consent template id.
    std::vector<ServiceConsent> AnswersFor(bool accepted) const;

    /// Raised with the new answer whenever the player answers.
    Notification<bool> AnswerChanged;

private:
    MainThreadQueue& mainThread_;
    const ServiceSettings& settings_;
    PrefStore& store_;
    Dialog dialog_;
    std::optional<bool> unsavedAnswer_;  ///< an answer the store refused, kept for this run
    std::optional<bool> presetAnswer_;
    bool awaiting_ = false;
};

}  // namespace sr
