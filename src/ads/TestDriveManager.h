#pragma once

#include <string>

namespace sr {

class PrefStore;

/// Remembers whether a test drive has been earned (stored under
/// "testDriveGranted", 1 or 0) and which car is being test-driven (this run
/// only). A test drive goes: none -> granted (a rewarded video watched to its
/// end; survives restarts) -> in progress (a track picked; the grant is used up
/// and stored at once) -> none (the garage has shown the test car again).
class TestDriveManager {
public:
    static constexpr const char* GrantedKey = "testDriveGranted";

    explicit TestDriveManager(PrefStore& store) : store_(store) {}

    /// Boot, existing save: the grant from the store; nothing in progress.
    void Load();
    /// Boot, new save: nothing granted, nothing in progress, stored.
    void CreateNewSave();
    void GrantTestDrive();
    /// The test drive of `car` starts: the grant is used up and stored.
    void UseTestDrive(const std::string& car);
    /// Back in the garage: no test drive in progress.
    void EndTestDrive();
    bool IsTestDriveGranted() const { return isTestDriveGranted; }
    bool IsTestDriveInProgreess() const { return isTestDriveInProgress; }
    const std::string& GetTestDriveCarId() const { return carId; }
    /// Writes the grant; false when it did not reach the store.
    bool Save();

    bool isTestDriveGranted = false;
    bool isTestDriveInProgress = false;
    std::string carId;

private:
    PrefStore& store_;
};

}  // namespace sr
