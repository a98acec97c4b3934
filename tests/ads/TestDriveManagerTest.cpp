/*
 * Plays a test drive grant through three sessions, then checks which stored values count as a
 * grant. Each session builds a fresh store and manager on the same temp folder, so only stored
 * state passes from one to the next. A grant outlives a restart, while a started drive does not.
 */
#include <gtest/gtest.h>

#include "ads/TestDriveManager.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

TEST(TestDriveManager, AGrantIsStoredAndUsedUpWhenTheDriveStarts) {
    test::TempFolder folder;
    {
        PrefStore store(PrefStore::FileIn(folder.Path()));
        TestDriveManager manager(store);
        manager.CreateNewSave();
        // The fallback of -1 differs from the expected 0, so a key that was never written fails
        // here.
        EXPECT_EQ(store.GetInt(TestDriveManager::GrantedKey, -1), 0) << "a new save says no test drive";
        manager.GrantTestDrive();
    }
    {
        // A restart keeps the grant, with nothing in progress.
        PrefStore store(PrefStore::FileIn(folder.Path()));
        TestDriveManager manager(store);
        manager.Load();
        EXPECT_TRUE(manager.IsTestDriveGranted());
        EXPECT_FALSE(manager.IsTestDriveInProgreess());
        manager.UseTestDrive("S15");
        EXPECT_FALSE(manager.IsTestDriveGranted());
        EXPECT_TRUE(manager.IsTestDriveInProgreess());
        EXPECT_EQ(manager.GetTestDriveCarId(), "S15");
        EXPECT_EQ(store.GetInt(TestDriveManager::GrantedKey, -1), 0) << "the grant is used up at once";
        // The game is closed during the drive: no end of the drive is ever stored.
    }
    PrefStore store(PrefStore::FileIn(folder.Path()));
    TestDriveManager manager(store);
    manager.Load();
    EXPECT_FALSE(manager.IsTestDriveGranted()) << "a grant is used once";
    EXPECT_FALSE(manager.IsTestDriveInProgreess());
    EXPECT_EQ(manager.GetTestDriveCarId(), "");
}

TEST(TestDriveManager, OnlyAStoredOneIsAGrant) {
    test::TempFolder folder;
    PrefStore store(PrefStore::FileIn(folder.Path()));
    TestDriveManager manager(store);
    // The 2 would expose a check for any positive value, and the -1 a check for any non-zero one.
    for (const auto& [stored, granted] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
        store.SetInt(TestDriveManager::GrantedKey, stored);
        // The same manager loads every value, so the 0 after the 1 must also clear the earlier
        // grant.
        manager.Load();
        EXPECT_EQ(manager.IsTestDriveGranted(), granted) << stored;
    }
}

}  // namespace
}  // namespace sr
