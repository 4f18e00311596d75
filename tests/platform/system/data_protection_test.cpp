#include "platform/system/data_protection.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/system/owner_only_file.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/temp_dir.h"

TEST(DataProtection, SealedValueOpensOnlyUnderTheUsersKey) {
    std::string sealed;
    {
        ScopedConfigHome home;
        sealed = SealUserData("geheim 123");
        ASSERT_TRUE(IsSealedUserData(sealed));
        EXPECT_EQ(sealed.find("geheim"), std::string::npos);
        std::string value;
        EXPECT_TRUE(UnsealUserData(sealed, value));
        EXPECT_EQ(value, "geheim 123");
        // Two seals of one value differ (fresh nonce) and both open.
        const std::string again = SealUserData("geheim 123");
        EXPECT_NE(again, sealed);
        EXPECT_TRUE(UnsealUserData(again, value));
        struct stat st;
        ASSERT_EQ(stat((home.path() + "/user-data.key").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    ScopedConfigHome other; // another user's key
    std::string value = "x";
    EXPECT_FALSE(UnsealUserData(sealed, value));
    EXPECT_TRUE(value.empty());
    for (const std::string& bad : {std::string("qvxseal1:"), std::string("qvxseal1:!!!"),
                                   std::string("plain"), sealed.substr(0, sealed.size() - 4)})
        EXPECT_FALSE(UnsealUserData(bad, value)) << bad;
}

TEST(DataProtection, KeyFileThatOthersMayReadIsNotUsed) {
    ScopedConfigHome home;
    const std::string sealed = SealUserData("pw");
    chmod((home.path() + "/user-data.key").c_str(), 0644);
    std::string value;
    EXPECT_FALSE(UnsealUserData(sealed, value));
}

TEST(OwnerOnlyFile, CreatesOrRestrictsTheFile) {
    TempDir dir("owner-");
    const std::string path = dir.file("TA_Laerm.cfg");
    ASSERT_TRUE(MakeFileOwnerOnly(path));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    chmod(path.c_str(), 0644);
    ASSERT_TRUE(MakeFileOwnerOnly(path));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(MakeFileOwnerOnly(dir.file("missing/folder/file")));
}
