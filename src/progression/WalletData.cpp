#include "progression/WalletData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/store/PrefStore.h"

namespace sr {

WalletData::WalletData(PrefStore& store, std::string key, int newSaveAmount)
    : store_(store), key_(std::move(key)), newSaveAmount_(newSaveAmount) {}

void WalletData::Add(int amount) { Change(amount); }

void WalletData::Spend(int amount) { Change(-amount); }

void WalletData::Change(int delta) {
    // No game bounds, but a sum past the 32-bit range stops at its end rather
    // than wrapping round to the opposite sign.
    const std::int64_t sum = static_cast<std::int64_t>(currentAmount) + delta;
    currentAmount = static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // Subscribers run before the save and already read the new balance.
    if (AmountChanged.count() > 0) AmountChanged.Invoke(delta);
    Save();
}

void WalletData::Load() { currentAmount = store_.GetInt(key_, 0); }

void WalletData::Save() { store_.SetInt(key_, currentAmount); }

void WalletData::CreateNewSave() {
    currentAmount = newSaveAmount_;
    Save();
}

}  // namespace sr
