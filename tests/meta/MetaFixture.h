#pragma once
// A fresh installation for every test: a headless host on an empty writable
// folder (so a new save database), its fixed wall clock read in UTC, no
// injected store failures, an empty log. restart() ends the "process" (the
// host and every singleton torn down) and starts a new host on the same
// folder, as a player closing and reopening the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "headless/HeadlessHost.h"
#include "platform/FileUtils.h"
#include "platform/ItemBalanceStore.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/WallClock.h"

class MetaTest : public ::testing::Test {
protected:
    // 2024-03-05 10:00:00 UTC.
    static constexpr uint64_t kStartMs = 1709632800000ull;

    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        char pattern[] = "/tmp/meta_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        engine::ItemBalanceStore::setFailureForTesting(false);
        engine::Log::setQuiet(true);
        startHost(kStartMs);
        engine::Log::clear();
    }

    void TearDown() override {
        engine::ItemBalanceStore::setFailureForTesting(false);
        _host.reset();
        engine::WallClock::useRealTime();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    // The wall clock carries on where it was.
    void restart() {
        uint64_t now = engine::WallClock::nowMs();
        _host.reset();
        startHost(now);
    }

    HeadlessHost& host() { return *_host; }

    // Sets the fixed clock to a UTC calendar time.
    static void setDate(int year, int month, int day, int hour = 12) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        engine::WallClock::setMs(static_cast<uint64_t>(timegm(&tm)) * 1000ull);
    }

    std::string writable() const { return _dir + "/"; }

private:
    void startHost(uint64_t clockMs) {
        HeadlessOptions options;
        options.writableDir = _dir;
        options.wallClockStartMs = clockMs;
        _host = std::make_unique<HeadlessHost>(options);
    }

    std::string _dir;
    std::unique_ptr<HeadlessHost> _host;
};
