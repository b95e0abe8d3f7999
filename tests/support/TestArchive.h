#pragma once

#include <string>
#include <utility>
#include <vector>

// An archive file made in-process with the game's key, removed on destruction.
//   TestArchive archive(TestArchive::Members{{"maps.def", "..."}, {"sky.png", pngBytes}});
//   ASSERT_TRUE(archive.use());   // dataFile now reads from it
class TestArchive {
public:
    using Members = std::vector<std::pair<std::string, std::string>>;

    // The least the game accepts at start-up: a track, an object type, a car
    // with one paint and four skies, none of whose models or pictures exist.
    static Members minimalGame();

    explicit TestArchive(const Members& members);
    ~TestArchive();
    TestArchive(const TestArchive&) = delete;
    TestArchive& operator=(const TestArchive&) = delete;

    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }
    // Points the process-wide dataFile at this archive (closing what it had open).
    bool use() const;

private:
    std::string path_;
    bool ok_ = false;
};
