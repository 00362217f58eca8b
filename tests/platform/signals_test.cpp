// The signals a desktop process meets arrive as requests, in order, and a
// write past the file-size limit fails as an error instead of ending the process.
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "platform/error.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::SignalRequest;

class Signals : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::install_signal_handlers();
    while (platform::take_signal_request() != SignalRequest::none) {
    }
  }
  void TearDown() override {
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGXFSZ}) ::signal(signo, SIG_DFL);
  }
};

TEST_F(Signals, ArriveAsRequestsInOrder) {
  ::raise(SIGUSR1);
  ::raise(SIGUSR2);
  ::raise(SIGUSR1);
  EXPECT_EQ(platform::take_signal_request(), SignalRequest::background);
  EXPECT_EQ(platform::take_signal_request(), SignalRequest::foreground);
  EXPECT_EQ(platform::take_signal_request(), SignalRequest::background);
  EXPECT_EQ(platform::take_signal_request(), SignalRequest::none);
  // The three that close a terminal or stop a process quit, and repeats fold into one.
  for (int signo : {SIGHUP, SIGTERM, SIGINT}) {
    ::raise(signo);
    ::raise(signo);
    EXPECT_EQ(platform::take_signal_request(), SignalRequest::quit) << signo;
    EXPECT_EQ(platform::take_signal_request(), SignalRequest::none) << signo;
  }
}

TEST_F(Signals, AWritePastTheFileSizeLimitFailsAsAnError) {
  testing_support::TempDir dir(false);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit = old;
  limit.rlim_cur = 1024;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_THROW(platform::write_file_atomic(dir.file("big"), std::string(4096, 'x')), platform::Error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(platform::file_exists(dir.file("big")));
  EXPECT_EQ(dir.entries().size(), 0u) << "no temporary file is left";
}

}  // namespace
