/*
 * Drives a keyed background writer whose first job blocks on a promise, so the tests decide when
 * the queue moves and can check order, replacement and per-key flushing without sleeping.
 */
#include "engine/file_writer.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

TEST(FileWriter, WritesInOrderAndANewerWriteReplacesAWaitingOne) {
    std::vector<std::string> done;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        engine::FileWriter writer(true);
        // Parks the queue: nothing behind this job can run until release is set, so a1 is certain
        // to be still waiting when a2 arrives.
        writer.write("hold", [&, released] {
            released.wait();
            done.push_back("hold");
        });
        writer.write("a", [&] { done.push_back("a1"); });
        writer.write("b", [&] { done.push_back("b1"); });
        writer.write("a", [&] { done.push_back("a2"); });  // a1 still waits: replaced
        release.set_value();
        writer.flush();
        // The newer write takes the waiting one's place in the queue, not the end, so a2 comes
        // before b1.
        EXPECT_EQ(done, (std::vector<std::string>{"hold", "a2", "b1"}));
        writer.write("c", [&] { done.push_back("c1"); });
    }  // gone only once every write is done
    EXPECT_EQ(done.back(), "c1");
}

TEST(FileWriter, AFlushOfOneKeyWaitsForThatKeysWritesOnly) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool bDone = false;
    // Declared after the state its jobs use, so its destructor waits for them while bDone still
    // exists.
    engine::FileWriter writer(true);
    writer.write("a", [released] { released.wait(); });
    writer.write("b", [&] { bDone = true; });
    // Waiting for other keys here would hang, since release is set only afterwards.
    writer.flush("c");  // returns while "a" is still being written
    release.set_value();
    writer.flush("b");
    EXPECT_TRUE(bDone);
}

TEST(FileWriter, InTheForegroundWritesAtOnce) {
    engine::FileWriter writer(false);
    EXPECT_FALSE(writer.background());
    int writes = 0;
    writer.write("a", [&] { ++writes; });
    writer.write("a", [&] { ++writes; });
    EXPECT_EQ(writes, 2);
}

}  // namespace
