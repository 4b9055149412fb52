// Saving is safe against the file system: what a save may replace, what it must leave alone, and
// that a save that fails leaves the old file and no temporary file behind.
#include "TestFiles.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/TableFiles.h"
#include "files/native/NativeFile.h"
#include "files/SafeFile.h"
#include "model/Table.h"
#include "model/WorkStop.h"

#include <gtest/gtest.h>

#include <functional>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

bool save(const std::u16string& path, const std::string& bytes) {
    SafeFileWriter out(path);
    return out.open() && out.write(bytes) && out.commit();
}

bool hasTemporaryFiles(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".tmp") return true;
    return false;
}

// Tests choose the random part of the temporary names, to plant something where a save will look.
class ScopedNameSource {
public:
    explicit ScopedNameSource(std::function<uint64_t()> source) { setTemporaryNameSource(std::move(source)); }
    ~ScopedNameSource() { setTemporaryNameSource(nullptr); }
};

struct TargetCase {
    const char* name;
    const char* target;  // the name saved to, in the case's folder
    std::function<void(const TempDir&)> plant;  // makes "target" and whatever it leads to
    bool saved;
    std::function<void(const TempDir&)> check;  // what holds afterwards
};

#ifndef _WIN32
mode_t permissionsOf(const fs::path& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}
#endif

std::vector<TargetCase> targetCases() {
    const std::string kNew = "new\n";
    std::vector<TargetCase> cases = {
        {"new file", "target", [](const TempDir&) {}, true,
         [=](const TempDir& dir) {
             EXPECT_EQ(TempDir::read(dir.file("target")), kNew);
#ifndef _WIN32
             EXPECT_EQ(permissionsOf(dir.path("target")), 0666 & ~currentUmask());  // not a temporary file's 0600
#endif
         }},
        {"existing file", "target",
         [](const TempDir& dir) {
             dir.write("target", "old\n");
#ifndef _WIN32
             ::chmod(dir.path("target").c_str(), 0640);
#endif
         },
         true,
         [=](const TempDir& dir) {
             EXPECT_EQ(TempDir::read(dir.file("target")), kNew);
#ifndef _WIN32
             EXPECT_EQ(permissionsOf(dir.path("target")), 0640u);
#endif
         }},
        {"folder", "target", [](const TempDir& dir) { fs::create_directory(dir.path("target")); }, false,
         [](const TempDir& dir) {
             EXPECT_TRUE(fs::is_directory(dir.path("target")));
             EXPECT_TRUE(fs::is_empty(dir.path("target")));
         }},
#ifdef _WIN32
        {"device", "NUL", [](const TempDir&) {}, false, [](const TempDir&) {}},
#else
        {"symbolic link to a file", "target",
         [](const TempDir& dir) {
             dir.write("real.csv", "old\n");
             fs::create_symlink("real.csv", dir.path("target"));
         },
         true,
         [=](const TempDir& dir) {
             EXPECT_EQ(fs::read_symlink(dir.path("target")), fs::path("real.csv"));
             EXPECT_EQ(TempDir::read(dir.file("real.csv")), kNew);
         }},
        {"chain of relative links into a folder", "target",
         [](const TempDir& dir) {
             fs::create_directory(dir.path("sub"));
             dir.write("sub/real.csv", "old\n");
             ::chmod(dir.path("sub/real.csv").c_str(), 0604);
             fs::create_symlink("real.csv", dir.path("sub/link"));
             fs::create_symlink("sub/link", dir.path("target"));
         },
         true,
         [=](const TempDir& dir) {
             EXPECT_TRUE(fs::is_symlink(dir.path("target")));
             EXPECT_TRUE(fs::is_symlink(dir.path("sub/link")));
             EXPECT_EQ(TempDir::read(dir.file("sub/real.csv")), kNew);
             EXPECT_EQ(permissionsOf(dir.path("sub/real.csv")), 0604u);
             EXPECT_FALSE(hasTemporaryFiles(dir.path("sub")));
         }},
        // A link to a file not there yet: the file it names is created and the link kept.
        {"dangling symbolic link", "target",
         [](const TempDir& dir) { fs::create_symlink("pointee.csv", dir.path("target")); },
         true,
         [=](const TempDir& dir) {
             EXPECT_EQ(fs::read_symlink(dir.path("target")), fs::path("pointee.csv"));
             EXPECT_EQ(TempDir::read(dir.file("pointee.csv")), kNew);
         }},
        {"named pipe", "target",
         [](const TempDir& dir) { ASSERT_EQ(::mkfifo(dir.path("target").c_str(), 0600), 0); }, false,
         [](const TempDir& dir) { EXPECT_TRUE(fs::is_fifo(dir.path("target"))); }},
        // Through a link of our own: even a save that went wrong would replace the link, never the device.
        {"symbolic link to a device", "target",
         [](const TempDir& dir) { fs::create_symlink("/dev/full", dir.path("target")); },
         false,
         [](const TempDir& dir) {
             EXPECT_EQ(fs::read_symlink(dir.path("target")), fs::path("/dev/full"));
             EXPECT_TRUE(fs::is_character_file("/dev/full"));
         }},
        {"symbolic link to a folder", "target",
         [](const TempDir& dir) {
             fs::create_directory(dir.path("folder"));
             fs::create_symlink("folder", dir.path("target"));
         },
         false, [](const TempDir& dir) { EXPECT_TRUE(fs::is_empty(dir.path("folder"))); }},
        {"loop of links", "target",
         [](const TempDir& dir) {
             fs::create_symlink("other", dir.path("target"));
             fs::create_symlink("target", dir.path("other"));
         },
         false, [](const TempDir& dir) { EXPECT_TRUE(fs::is_symlink(dir.path("other"))); }},
#endif
    };
    return cases;
}

TEST(SaveTargets, WhatASaveReplacesAndWhatItLeavesAlone) {
    for (const TargetCase& c : targetCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.plant(dir);
        EXPECT_EQ(save(dir.file(c.target), "new\n"), c.saved);
        c.check(dir);
        EXPECT_FALSE(hasTemporaryFiles(dir.root()));
    }
}

// Names a save might draw are taken beforehand (a link to another file, a folder, a file): each is
// passed over, never written through, and the save goes on under a free name.
TEST(SaveTargets, TakenTemporaryNamesAreNeverWrittenThrough) {
    TempDir dir;
    const auto target = dir.write("data.csv", "old\n");
    const auto victim = dir.write("victim", "untouched\n");
    const fs::path first(temporaryPathFor(target, 1));
    const fs::path second(temporaryPathFor(target, 2));
    const fs::path third(temporaryPathFor(target, 3));
#ifdef _WIN32
    dir.write(first.filename().string(), "planted\n");
#else
    fs::create_symlink(dir.path("victim"), first);
#endif
    fs::create_directory(second);
    dir.write(third.filename().string(), "planted\n");
    uint64_t next = 1;
    ScopedNameSource names([&] { return next++; });
    EXPECT_TRUE(save(target, "new\n"));
    EXPECT_EQ(TempDir::read(target), "new\n");
    EXPECT_EQ(TempDir::read(victim), "untouched\n");
    EXPECT_EQ(TempDir::read(third.u16string()), "planted\n");
    EXPECT_TRUE(fs::is_empty(second));
    EXPECT_EQ(dir.names().size(), 5u);  // nothing new beside the five names
}

TEST(SaveTargets, TemporaryNamesAreBesideTheTargetAndDiffer) {
    const std::u16string target = u"folder/data.csv";
    EXPECT_EQ(temporaryPathFor(target, 0x0123456789abcdefull), u"folder/data.csv.0123456789abcdef.tmp");
    TempDir dir;
    SafeFileWriter first(dir.file("x.csv")), second(dir.file("x.csv"));
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
}

// Every writer: when no temporary file can be made, nothing is written and the old file stays.
TEST(SaveTargets, EveryWriterKeepsTheOldFileWhenItCannotStart) {
    Table m;
    m.resize(2, 2);
    m.setText(1, 1, u"new");
    const std::vector<std::pair<const char*, std::function<bool(const std::u16string&)>>> writers = {
        {"w.csv", [&](const std::u16string& p) { return saveTableFile(m, p); }},
        {"w.txt", [&](const std::u16string& p) { return saveTableFile(m, p); }},
        {"w.tvd", [&](const std::u16string& p) { return saveTableFile(m, p); }},
        {"w.xlsx", [&](const std::u16string& p) { return saveTableFile(m, p); }},
        {"w.xls", [&](const std::u16string& p) { return saveTableFile(m, p); }},
        {"part.txt", [&](const std::u16string& p) { return writeRowRange(m, p, 1, 2, 0, 100, u'\t', false); }},
        {"page.dat", [&](const std::u16string& p) { return writePagedDelimited(m, p, u'\t', true, 0, 0); }},
    };
    TempDir dir;
    ScopedNameSource sameName([] { return uint64_t{7}; });
    for (const auto& [name, writer] : writers) {
        const auto target = dir.write(name, "old content\n");
        const fs::path taken(temporaryPathFor(target, 7));
        fs::create_directory(taken);
        EXPECT_FALSE(writer(target)) << name;
        EXPECT_EQ(TempDir::read(target), "old content\n") << name;
        EXPECT_TRUE(fs::is_empty(taken)) << name;
        fs::remove(taken);
    }
    setTemporaryNameSource(nullptr);
    const auto path = dir.write("keep.csv", "old content\n");
    ASSERT_TRUE(writeDelimited(m, path, u','));
    EXPECT_EQ(TempDir::read(path), "new\n");
    EXPECT_FALSE(hasTemporaryFiles(dir.root()));
}

// A file marked read-only (no write permission for anyone; the read-only attribute on Windows) is
// refused by every writer, even the superuser's, with the reason where the writer passes one on; its
// bytes and its mode stay.
TEST(SaveTargets, AReadOnlyFileIsRefusedAndKept) {
    Table m;
    m.resize(2, 2);
    m.setText(1, 1, u"new");
    struct Writer {
        const char* name;
        std::function<bool(const std::u16string&, FileFailure*)> save;
        bool explains;
    };
    auto whole = [&](const std::u16string& p, FileFailure* f) { return saveTableFile(m, p, f); };
    const Writer writers[] = {
        {"r.csv", whole, true},
        {"r.txt", whole, true},
        {"r.tvd", whole, true},
        {"r.xlsx", whole, true},
        {"r.xls", whole, true},
        {"part.txt", [&](const std::u16string& p, FileFailure*) { return writeRowRange(m, p, 1, 2, 0, 100, u'\t', false); },
         false},
        {"page.dat", [&](const std::u16string& p, FileFailure*) { return writePagedDelimited(m, p, u'\t', true, 0, 0); },
         false},
    };
    constexpr auto kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    TempDir dir;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const auto target = dir.write(w.name, "old content\n");
        fs::permissions(dir.path(w.name), kWriteBits, fs::perm_options::remove);
        const fs::perms before = fs::status(dir.path(w.name)).permissions();
        FileFailure failure;
        EXPECT_FALSE(w.save(target, &failure));
        if (w.explains) {
            EXPECT_EQ(failure.english, "the file is read-only");
            EXPECT_EQ(failure.chinese, u"文件是只读的");
        }
        EXPECT_EQ(TempDir::read(target), "old content\n");
        EXPECT_EQ(fs::status(dir.path(w.name)).permissions(), before);
        EXPECT_FALSE(hasTemporaryFiles(dir.root()));
        fs::permissions(dir.path(w.name), fs::perms::owner_write, fs::perm_options::add);  // Windows deletes no read-only file
    }
    // Writable again, the file is no longer refused.
    SafeFileWriter out(dir.file("r.csv"));
    EXPECT_TRUE(out.open());
    EXPECT_FALSE(out.refusal().known());
}

#ifndef _WIN32
// Write permission that others have is not ours: a file that its group may write but we, its owner,
// may not is read-only to us. The superuser may write it, and does; it is refused only the files
// that nobody may write.
TEST(SaveTargets, AFileIsReadOnlyWhenWeMayNotWriteIt) {
    TempDir dir;
    const auto target = dir.write("t.csv", "old\n");
    ASSERT_EQ(::chmod(dir.path("t.csv").c_str(), 0464), 0);
    const bool superuser = ::geteuid() == 0;
    EXPECT_EQ(saveRefusal(target).known(), !superuser);
    EXPECT_EQ(save(target, "new\n"), superuser);
    EXPECT_EQ(TempDir::read(target), superuser ? "new\n" : "old\n");
    EXPECT_EQ(permissionsOf(dir.path("t.csv")), 0464u);
}
#endif

#ifdef __linux__
// The system drops a file's pages from its cache on request only once they are on the disk; pages
// written but not yet on the disk stay. Whether any page of the file stays cached after the request:
bool pagesStayCached(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return true;
    const size_t size = fs::file_size(file);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return true;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    const bool known = ::mincore(map, size, resident.data()) == 0;
    ::munmap(map, size);
    return !known || std::any_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
}

// A committed file is on the disk: a crash right after the save leaves the new bytes, not a file
// whose name is there but whose data was never written.
TEST(SaveTargets, ACommittedFileIsOnTheDisk) {
    constexpr size_t kBytes = 8 << 20;  // enough pages that some are still being written without the flush
    TempDir dir;
    // The check needs a file system that keeps written pages in memory until they go to disk, and
    // frees them afterwards (not tmpfs, whose pages never leave): a file flushed here must drop.
    const auto probe = dir.write("probe", std::string(kBytes, 'p'));
    const int fd = ::open(dir.path("probe").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::fsync(fd);
    ::close(fd);
    if (pagesStayCached(dir.path("probe"))) GTEST_SKIP() << "the folder's file system keeps flushed pages cached";

    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "a new file");
        const std::string name = existing ? "old.csv" : "new.csv";
        if (existing) dir.write(name, "old\n");
        ASSERT_TRUE(save(dir.file(name), std::string(kBytes, 'n')));
        EXPECT_FALSE(pagesStayCached(dir.path(name)));
    }
}
#endif

// A save the user stops after its last byte is written still never takes the target's place: the
// request is looked at right before the rename, and the temporary file goes. An unstopped one does.
TEST(SaveTargets, AStopBeforeTheRenameKeepsTheTargetAndLeavesNoTemporaryFile) {
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped);
        TempDir dir;
        const std::u16string target = dir.write("t.csv", "old\n");
        WorkStop stop;
        SafeFileWriter out(target, &stop);
        ASSERT_TRUE(out.open());
        ASSERT_TRUE(out.write(std::string("new\n")));
        if (stopped) stop.request();
        EXPECT_EQ(out.commit(), !stopped);
        EXPECT_EQ(TempDir::read(target), stopped ? "old\n" : "new\n");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"t.csv"});
    }
}

#ifndef _WIN32
// A write that fails half-way (here: past the process's file size limit, as a full disk would):
// the old file stays and the temporary file is gone.
TEST(SaveTargets, AWriteThatFailsHalfWayLeavesTheOldFile) {
    TempDir dir;
    Table m;
    m.resize(3000, 4);
    for (int32_t r = 1; r < 3000; ++r) m.setText(r, 1, u"some text to fill the file");
    const std::vector<std::string> names = {"big.csv", "big.tvd", "big.xlsx"};
    for (const std::string& name : names) dir.write(name, "old\n");

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 8192;
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<bool> saved;
    for (const std::string& name : names) saved.push_back(saveTableFile(m, dir.file(name)));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(saved[i]) << names[i];
        EXPECT_EQ(TempDir::read(dir.file(names[i])), "old\n") << names[i];
    }
    EXPECT_EQ(dir.names(), names);  // no temporary file left
}
#endif

}  // namespace
