/*
 * Checks that the desktop links service answers away from the calling thread, and that it takes
 * its startup link from the command line. Callbacks hand their data back through a promise or
 * under a mutex, and the tests wait on the future or on WaitIdle before comparing. The startup
 * test subscribes between ApplyCommandLine, which keeps the link, and DeliverStartupLink, which
 * raises it.
 */
#include "sdk/links/DesktopDynamicLinksService.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using sdk::DesktopDynamicLinksService;

TEST(DesktopDynamicLinks, TheShortLinkIsTheLongOneAnsweredFromTheWorker) {
  DesktopDynamicLinksService links;
  sdk::DynamicLinkComponents components;
  components.longLink = "https://links.zendalo.example/invite?invitedby=u1";
  // The callback sends its thread id along with the result, so all expectations run on the test's
  // thread after get() has blocked for the answer.
  std::promise<std::pair<sdk::ShortLinkResult, std::thread::id>> done;
  links.GetShortLink(components, [&](sdk::ShortLinkResult r) {
    done.set_value({std::move(r), std::this_thread::get_id()});
  });
  auto [result, thread] = done.get_future().get();
  EXPECT_TRUE(result.isCompleted);
  EXPECT_FALSE(result.isCanceled || result.isFaulted);
  EXPECT_EQ(result.url, components.longLink);
  EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(DesktopDynamicLinks, TheCommandLineLinkIsRaisedOnceOnTheWorker) {
  DesktopDynamicLinksService links;
  const char* argv[] = {"zendalo", "--link=https://a/first", "--level=2", "--link=https://a/second"};
  links.ApplyCommandLine(4, argv);
  ASSERT_TRUE(links.StartupLink());
  EXPECT_EQ(*links.StartupLink(), "https://a/second");  // the last one given

  std::mutex mutex;
  std::vector<std::string> received;
  std::vector<std::thread::id> threads;
  engine::Subscription s = links.DynamicLinkReceived().Subscribe([&](const sdk::ReceivedDynamicLink& link) {
    std::lock_guard lock(mutex);
    received.push_back(link.url);
    threads.push_back(std::this_thread::get_id());
  });
  // The second call must add nothing: the expected list holds the startup link once, ahead of the
  // typed one.
  links.DeliverStartupLink();
  links.DeliverStartupLink();
  links.Open("https://a/typed");
  links.Open(std::string(DesktopDynamicLinksService::MaxLinkLength + 1, 'x'));  // too long: dropped
  ASSERT_TRUE(links.WaitIdle(5.0));
  std::lock_guard lock(mutex);
  EXPECT_EQ(received, (std::vector<std::string>{"https://a/second", "https://a/typed"}));
  for (auto id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(DesktopDynamicLinks, NoFlagNoLink) {
  DesktopDynamicLinksService links;
  const char* argv[] = {"zendalo", "--deeplink=https://a/b"};
  links.ApplyCommandLine(2, argv);
  EXPECT_FALSE(links.StartupLink());
  // One character above the limit leaves the startup link unset; it is not shortened to fit.
  const std::string tooLong = "--link=" + std::string(DesktopDynamicLinksService::MaxLinkLength + 1, 'x');
  const char* longArgv[] = {"zendalo", tooLong.c_str()};
  links.ApplyCommandLine(2, longArgv);
  EXPECT_FALSE(links.StartupLink());
}

}  // namespace
