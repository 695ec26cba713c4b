/*
 * sysop_fixture.h - a local session with a known caller, readers for the
 * status rows, and an expected-row builder made from label tables.
 */
#ifndef TESTS_SYSOP_SYSOP_FIXTURE_H
#define TESTS_SYSOP_SYSOP_FIXTURE_H

#include <cstdio>
#include <cstring>
#include <string>

#include "comm/line_out.h"
#include "core/subsystems.h"
#include "jambkit.h"
#include "support/kit_test.h"

// Expected cells of rows 24 and 25: blanks in a base attribute, with texts
// laid over them at (column, row) in their own attributes.
struct StatusRows {
    std::string text[2];
    std::string attr[2];

    explicit StatusRows(int base = 0x70)
    {
        for (int i = 0; i < 2; ++i) {
            text[i] = std::string(80, ' ');
            attr[i] = std::string(80, static_cast<char>(base));
        }
    }
    StatusRows &put(int column, int row, const std::string &s, int a = 0x70)
    {
        const int r = row - 24;
        for (size_t i = 0; i < s.size() && column - 1 + i < 80; ++i) {
            text[r][column - 1 + i] = s[i];
            attr[r][column - 1 + i] = static_cast<char>(a);
        }
        return *this;
    }
};

// Attributes as hex pairs, so a mismatch reads well.
inline std::string hex_attrs(const std::string &attrs)
{
    std::string out;
    char buf[4];
    for (unsigned char a : attrs) {
        snprintf(buf, sizeof buf, "%02X ", a);
        out += buf;
    }
    return out;
}

class SysopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kittest::start_local_session();
        wk_kernel();  // its first run takes note of the status line
        set_known_caller();
    }
    void TearDown() override
    {
        wk::line_set_capture(nullptr);
        wk_control.kernel_hook = nullptr;
        wk_exit(0, 0);
    }

    static void set_known_caller()
    {
        wk_control_t &c = wk_control;
        strcpy(c.user_name, "Ann Smith");
        strcpy(c.user_location, "Oslo");
        c.baud = 2400;
        c.disable |= WK_DISABLE_CARRIER;  // no line behind the speed
        c.node = 3;
        c.user_security = 50;
        c.user_timelimit = 45;
        c.user_ansi = 1;
        c.user_avatar = 0;
        c.page_mode = 1;
        c.drop_file_type = WK_DROP_EXITINFO_LONG;
        c.exitinfo_read = 1;
        strcpy(c.user_home_phone, "555-1234");
        strcpy(c.user_data_phone, "555-9876");
        strcpy(c.user_last_date, "03-15-24");
        strcpy(c.user_first_call, "01-02-20");
        c.user_num_calls = 17;
        c.user_uploads = 4;
        c.user_downloads = 9;
        c.user_upload_k = 120;
        c.user_download_k = 340;
        const uint8_t flags[4] = {0x01, 0x80, 0x00, 0xFF};
        memcpy(c.user_flags, flags, 4);
        strcpy(c.system_last_caller, "Bob");
        c.system_calls = 1234;
        c.event_status = 1;
        strcpy(c.event_start_time, "04:30");
        c.event_errorlevel = 7;
        c.user_messages = 12;
        c.user_last_read = 99;
        c.user_group = 3;
        c.user_credit = 20;
        strcpy(c.user_handle, "annie");
        strcpy(c.user_comment, "Nice caller");
    }

    // Draws a page again even when it is the one shown.
    static void show(int page)
    {
        wk_control.statusline_refresh = 1;
        wk_set_statusline(page);
        wk_control.statusline_refresh = 0;
    }

    static void expect_rows(const StatusRows &want)
    {
        for (int row = 24; row <= 25; ++row) {
            uint8_t cells[160];
            ASSERT_EQ(phys_gettext(1, row, 80, row, cells), 1);
            std::string text, attrs;
            for (int i = 0; i < 80; ++i) {
                text += static_cast<char>(cells[2 * i]);
                attrs += static_cast<char>(cells[2 * i + 1]);
            }
            EXPECT_EQ(text, want.text[row - 24]) << "row " << row;
            EXPECT_EQ(hex_attrs(attrs), hex_attrs(want.attr[row - 24])) << "row " << row;
        }
    }

    // Characters of a screen row, columns first..last.
    static std::string screen_text(int row, int first, int last)
    {
        return kittest::screen_row_text(row, first, last);
    }

    // Lets the kernel act on one sysop key.
    static void press(int key)
    {
        wk::add_hotkey(key);
        wk_kernel();
    }

    void capture_caller_stream()
    {
        wk::line_set_capture([this](const char *b, size_t n) { sent.append(b, n); });
    }

    std::string sent;
};

#endif
