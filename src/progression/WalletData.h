#pragma once

#include <string>
#include <string_view>

#include "platform/core/Notification.h"

namespace sr {

class PrefStore;

/// A currency balance kept in the preference store under its own key. A plain
/// 32-bit signed balance without bounds: purchases check affordability before
/// they spend, so a spend may take it below zero. Every change notifies the
/// displays first and is stored right after.
class WalletData {
public:
    WalletData(PrefStore& store, std::string key, int newSaveAmount);
    virtual ~WalletData() = default;
    WalletData(const WalletData&) = delete;
    WalletData& operator=(const WalletData&) = delete;

    /// Raised after every change with the signed change (+ for Add, - for Spend).
    Notification<int> AmountChanged;

    void Add(int amount);
    void Spend(int amount);
    int GetCurrentAmount() const { return currentAmount; }

    /// Balance = the stored value (0 when the key is missing).
    void Load();
    void Save();
    /// The starting balance of a new save, stored at once.
    void CreateNewSave();

    const std::string& Key() const { return key_; }
    /// The store the balance lives in (purchases open their write group on it).
    PrefStore& store() const { return store_; }
    int NewSaveAmount() const { return newSaveAmount_; }

protected:
    int currentAmount = 0;

private:
    void Change(int delta);

    PrefStore& store_;
    std::string key_;
    int newSaveAmount_;
};

}  // namespace sr
