// The anonymous user: the kept one, the wait for the backend, the installation id.
#include <gtest/gtest.h>

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "tests/social/SocialFixture.h"

namespace social_test {
namespace {

using Corvanta::FirebaseUserManager;

class UserManagerTest : public SocialFixture {};

// No frame runs between Initialize and the checks, so a user the authentication service already
// holds is taken within the call itself.
TEST_F(UserManagerTest, TheKeptUserIsTakenWithoutASignIn) {
  users->Initialize();
  EXPECT_TRUE(users->IsInited());
  EXPECT_EQ(users->FirebaseUserId(), Player);
  EXPECT_EQ(auth.SignInCalls(), 0);
  // The installation id is also the analytics user id, and stays the same.
  ASSERT_EQ(users->UserId().size(), 32u);
  EXPECT_EQ(backend.userId, users->UserId());
  EXPECT_EQ(engine::PlayerPrefs::GetString(FirebaseUserManager::DEVICE_ID_KEY), users->UserId());
  EXPECT_EQ(FirebaseUserManager::AppScopedUserId(), users->UserId());
}

TEST_F(UserManagerTest, ANewUserSignsInAndAUserIdOfAnotherFormIsNoUser) {
  auth.SetCurrentUser(std::nullopt);
  auth.SetSignInUser(sdk::AuthUser{"bad id/with slash"});
  users->Initialize();
  // A refused id is followed by another sign-in, but not within these five seconds: the count is
  // still 1 here and reaches 2 in the six seconds run below.
  Run(5.0);
  EXPECT_FALSE(users->IsInited());
  EXPECT_EQ(auth.SignInCalls(), 1);
  auth.SetCurrentUser(std::nullopt);
  auth.SetSignInUser(sdk::AuthUser{"fresh_user"});
  Run(6.0);
  EXPECT_TRUE(users->IsInited());
  EXPECT_EQ(users->FirebaseUserId(), "fresh_user");
  EXPECT_EQ(auth.SignInCalls(), 2);
}

TEST_F(UserManagerTest, WithoutTheBackendTheSignInWaitsForItsSignalOnce) {
  backendReady = false;
  users->Initialize();
  Run(1.0);
  EXPECT_FALSE(users->IsInited());
  EXPECT_FALSE(backend.userId);
  // The flag stays false, so the signal alone is enough, and the sign-in ends inside Fire with no
  // frame run. The listener count of 0 below shows that the manager no longer listens afterwards.
  runtime->Signals().Fire(FirebaseInitializeSignal{});
  EXPECT_TRUE(users->IsInited());
  EXPECT_TRUE(backend.userId);
  EXPECT_EQ(runtime->Signals().ListenerCount<FirebaseInitializeSignal>(), 0u);
}

TEST_F(UserManagerTest, AStoredInstallationIdOfAnotherFormIsReplaced) {
  for (const char* stored :
       {"", "short", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdeg"}) {
    // The two stored ids of 32 characters fail on their letters alone: one is in upper case, the
    // other ends in g.
    engine::PlayerPrefs::SetString(FirebaseUserManager::DEVICE_ID_KEY, stored);
    const std::string id = FirebaseUserManager::AppScopedUserId();
    EXPECT_NE(id, stored);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(id.size(), 32u);
    // A second call gives the same id, so the replacement is kept and not made anew for each call.
    EXPECT_EQ(FirebaseUserManager::AppScopedUserId(), id);
  }
}

}  // namespace
}  // namespace social_test
