/*
 * Keeps the test-drive grant in memory and in the store, while the drive in progress and its car
 * live in memory alone and are reset by Load.
 */
#include "ads/TestDriveManager.h"

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

namespace sr {

void TestDriveManager::Load() {
    // A missing key reads as 0; only exactly 1 counts as granted.
    isTestDriveGranted = store_.GetInt(GrantedKey, 0) == 1;
    isTestDriveInProgress = false;
    carId.clear();
}

void TestDriveManager::CreateNewSave() {
    isTestDriveGranted = false;
    isTestDriveInProgress = false;
    carId.clear();
    Save();
}

void TestDriveManager::GrantTestDrive() {
    isTestDriveGranted = true;
    Save();
}

void TestDriveManager::UseTestDrive(const std::string& car) {
    carId = car;
    isTestDriveGranted = false;
    isTestDriveInProgress = true;
    Save();
    Log::Infof("Test drive of {} started", car);
}

void TestDriveManager::EndTestDrive() {
    isTestDriveInProgress = false;
    carId.clear();
}

bool TestDriveManager::Save() {
    // The flag has already changed in memory, so a failed write leaves the running game with the
    // new value.
    const bool stored = store_.SetInt(GrantedKey, isTestDriveGranted ? 1 : 0);
    if (!stored) Log::Errorf("TestDriveManager: \"{}\" could not be stored", GrantedKey);
    return stored;
}

}  // namespace sr
