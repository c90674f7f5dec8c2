// New output files: complete under their name, or not there at all.
#include "output/new_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/arr2d_write.hpp"
#include "support/units.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

// An array of nx x ny values that F10.4 writes in full.
std::vector<float> values(int nx, int ny) {
    std::vector<float> a(static_cast<std::size_t>(nx) * ny);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = 0.25f * static_cast<float>(i % 1000);
    return a;
}

// No file may grow beyond `bytes` in this process: a write past it fails
// (EFBIG) as on a full disk, instead of ending the process.
void limit_file_size(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

// A file written by blocks through the 2D array writer gets its name only at
// the commit; its creation line names the file itself.
TEST(NewFile, NamedFileWrittenByBlocksAppearsWhenCommitted) {
    ScratchDir d;
    InDirectory here(d.path());
    std::vector<float> a = values(3, 2), b = values(3, 1);
    {
        NewNamedFile file("Test", "blocks.txt");
        Wr2DArr(3, 3, 2, a.data(), "blocks.txt", "(F10.4)", false, 0, {});
        Wr2DArr(2, 3, 1, b.data(), "blocks.txt", "(F10.4)", false, 0, {});
        EXPECT_FALSE(fs::exists("blocks.txt"));
        file.commit();
    }
    const std::string text = d.read("blocks.txt");
    EXPECT_TRUE(text.starts_with("; " + d.file("blocks.txt") + " created on ")) << text;
    EXPECT_NE(text.find("\n    0.0000    0.2500    0.5000\n    0.7500    1.0000    1.2500\n    0.0000    0.2500"),
              std::string::npos)
        << text;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(d.path())) ++entries;
    EXPECT_EQ(entries, 1u);

    {
        NewNamedFile dropped("Test", "dropped.txt");  // never committed
        Wr2DArr(3, 3, 2, a.data(), "dropped.txt", "(F10.4)", false, 0, {});
    }
    EXPECT_FALSE(fs::exists("dropped.txt"));
    entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(d.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

// A write that fails (the file may not grow: a full disk) ends the run with
// the error status and its message, and leaves no file at all: neither under
// the name nor a temporary one. Each writer's way of making a new file.
TEST(NewFile, FailedWriteLeavesNoFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* env;
        const char* message;
        void (*write)();
    };
    const Case cases[] = {
        {"HT_NEW_FILE_STREAM", "%Test-E-Write, listing.txt: write failed\n",
         [] {
             std::FILE* f = create_new_file("Test", "listing.txt");
             for (int i = 0; i < 2000; ++i) std::fputs("a line of the listing\n", f);
             close_new_file("Test", "listing.txt", f);
         }},
        {"HT_NEW_FILE_UNIT", "%Test-E-Write, series.txt: write failed\n",
         [] {
             int unit = create_new_unit_file("Test", "series.txt");
             for (int i = 0; i < 2000; ++i) std::fputs("a row of the time series\n", lun_file(unit));
             unit = release_new_unit_file("Test", "series.txt", unit);
         }},
        {"HT_NEW_FILE_BLOCKS", ", write failed\n",
         [] {
             std::vector<float> a = values(50, 40);
             NewNamedFile file("Test", "blocks.txt");
             Wr2DArr(3, 50, 40, a.data(), "blocks.txt", "(F10.4)", false, 0, {});
             file.commit();
         }},
    };
    for (const Case& c : cases) {
        SharedScratchDir dir(c.env);
        const std::string out = stdout_of_exit(
            [&] {
                InDirectory here(dir.path());
                limit_file_size(8192);
                c.write();
            },
            2);
        EXPECT_TRUE(out.ends_with(c.message)) << c.env << "\n" << out;
        EXPECT_TRUE(fs::is_empty(dir.path())) << c.env;
    }
}
