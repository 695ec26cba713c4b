/*
 * allocation_test.cpp - memory running out inside the editor and the list
 * windows: the window that cannot be made gives error 1, and a failure
 * further in shows its message and ends the session.
 *
 * Allocations of one chosen size fail on the test's own thread (where the
 * windows run); the kit's other threads never see a failure.
 */
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/kit_state.h"
#include "editor/edit_window.h"
#include "editor/editor_fixture.h"
#include "editor/list_window.h"
#include "editor/text_file.h"

namespace {
thread_local size_t failing_size = 0;
}  // namespace

// Every form of new and delete that shares the one heap is replaced, so
// that whatever form allocates, the matching form frees the same way.
namespace {
void *allocate(size_t size) noexcept
{
    if (failing_size != 0 && size == failing_size)
        return nullptr;
    return std::malloc(size ? size : 1);
}
void *allocate_or_throw(size_t size)
{
    if (void *p = allocate(size))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void *operator new(size_t size) { return allocate_or_throw(size); }
void *operator new[](size_t size) { return allocate_or_throw(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new[](size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

namespace {

using edtest::keys;
using edtest::lone_escape;

class AllocationTest : public edtest::SessionTest {
protected:
    void TearDown() override
    {
        failing_size = 0;
        edtest::SessionTest::TearDown();
    }
    // A small file for the list windows.
    std::string listFile()
    {
        char path[] = "/tmp/listalloc-XXXXXX";
        const int fd = mkstemp(path);
        FILE *f = fdopen(fd, "w");
        std::fputs("one\ntwo\n", f);
        std::fclose(f);
        files.push_back(path);
        return path;
    }
    ~AllocationTest() override
    {
        for (const std::string &f : files)
            std::remove(f.c_str());
    }
    std::vector<std::string> files;
};

TEST_F(AllocationTest, WindowsThatCannotBeMadeGiveError1)
{
    std::vector<char> buffer(50 * 73 + 1, 'x');
    failing_size = sizeof(wk::EditWindow);
    EXPECT_EQ(wk_fsedit(buffer.data(), "T", 5, 1, 71, 11, 15, 1), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_MEMORY);
    EXPECT_EQ(buffer[0], '\0');

    failing_size = sizeof(wk::ListWindow);
    EXPECT_EQ(wk_create_listwndw(listFile().c_str(), "T", 3, 1, 5, 0, 0, 15, 1), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_MEMORY);
    failing_size = 0;
    type({keys("Q")});
    EXPECT_EQ(wk_create_listwndw(listFile().c_str(), "T", 3, 1, 5, 0, 0, 15, 1), 1)
        << "the failed window took no slot";
}

TEST_F(AllocationTest, FileRecordThatCannotBeMadeEndsTheSession)
{
    wk::add_key('x', 1);  // the key the failure waits for
    failing_size = sizeof(wk::TextFile);
    wk_create_listwndw(listFile().c_str(), "T", 3, 1, 5, 0, 0, 15, 1);
    failing_size = 0;
    EXPECT_NE(sentSoFar().find("Insufficient memory reading file"), std::string::npos);
    EXPECT_EQ(wk::last_exit_level(), 0);
    EXPECT_FALSE(wk_keys_in_buffer());
}

TEST_F(AllocationTest, SaveWithoutMemoryEndsTheSession)
{
    // The Save's scratch line is the editor's one text of width + 5 bytes.
    type({lone_escape(), keys("Sx")});
    std::vector<char> buffer(50 * 73 + 1);
    failing_size = 71 + 5 + 1;
    const char saved = wk_fsedit(buffer.data(), "T", 5, 1, 71, 11, 15, 1);
    failing_size = 0;
    typist.join();
    EXPECT_EQ(saved, 0);
    EXPECT_NE(sentSoFar().find("Insufficient Memory"), std::string::npos);
    EXPECT_EQ(wk::last_exit_level(), 0);
}

}  // namespace
