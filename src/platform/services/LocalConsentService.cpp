/*
 * Works out whether the player has to be asked for consent, takes the answer from the game's
 * dialog and keeps it in the preference store. Callers get their results through the main-thread
 * queue, never from inside the call itself. An answer from the dialog is stored and announced
 * through `AnswerChanged` before the dismissal callback is queued, so that callback already finds
 * the new state.
 */
#include "platform/services/LocalConsentService.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/store/PrefStore.h"

namespace sr {

void LocalConsentService::Initialize(Ready onReady, Failed) {
    ConsentReadyStatus status;
    status.shouldCollectConsent = settings_.consentRequired && !StoredAnswer() && HasDialog();
    mainThread_.Post([onReady = std::move(onReady), status] { onReady(status); });
}

std::vector<ServiceConsent> LocalConsentService::AnswersFor(bool accepted) const {
    const ConsentTemplateIds& ids = settings_.consentTemplates;
    std::vector<ServiceConsent> answers;
    for (const std::string* id : {&ids.appServices, &ids.adMediation, &ids.attribution, &ids.analytics,
                                  &ids.adNetworkA, &ids.adNetworkB})
        answers.push_back({*id, accepted});
    return answers;
}

void LocalConsentService::ShowFirstLayer(Dismissed onDismissed) {
    if (!dialog_) {
        // Nothing can be shown: the answer stands as it is, declined unless given before.
        mainThread_.Post([this, onDismissed = std::move(onDismissed)] { onDismissed(AnswersFor(ConsentGiven())); });
        return;
    }
    awaiting_ = true;
    dialog_([this, onDismissed = std::move(onDismissed)](bool accepted) {
        awaiting_ = false;
        StoreAnswer(accepted);
        const std::vector<ServiceConsent> answers = AnswersFor(accepted);
        mainThread_.Post([onDismissed, answers] { onDismissed(answers); });
    });
}

std::optional<bool> LocalConsentService::StoredAnswer() const {
    // A refused write comes first, because the store may still hold an older answer that the
    // player has just changed. The preset counts only when the store has no key at all.
    if (unsavedAnswer_) return unsavedAnswer_;
    if (!store_.HasKey(ConsentKey)) return presetAnswer_;
    // Only 1 reads as agreed; any other stored number counts as declined.
    return store_.GetInt(ConsentKey, 0) == 1;
}

bool LocalConsentService::ConsentGiven() const {
    if (!settings_.consentRequired) return true;
    return StoredAnswer().value_or(false);
}

bool LocalConsentService::StoreAnswer(bool accepted) {
    const bool stored = store_.SetInt(ConsentKey, accepted ? 1 : 0);
    // Cleared on each answer, so that one the store accepts is not hidden by an earlier one it
    // refused.
    unsavedAnswer_.reset();
    if (!stored) {
        unsavedAnswer_ = accepted;
        Log::Error("The privacy choice could not be stored; it holds for this run only");
    }
    Log::Infof("Privacy choice: {}", accepted ? "agreed" : "declined");
    AnswerChanged.Invoke(accepted);
    return stored;
}

}  // namespace sr
