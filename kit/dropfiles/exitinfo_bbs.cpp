/*
 * exitinfo_bbs.cpp - the EXITINFO.BBS caller record, read after the primary
 * drop file and written back in the layout it was read in.
 *
 * The record is packed and little-endian.  Its size picks the layout:
 *
 *   Size         Layout                                   drop_file_type
 *   <= 452       not read
 *   453 - 476    base + short ending (476 bytes)          1
 *   477 - 1492   base + middle ending (644 bytes at most) 8
 *   1493 - 2362  base + short ending + 1017-byte block    2
 *   >= 2363      extended (2363 bytes)                    11
 *
 * Base record (all layouts but extended):
 *   Off  Size            Field                  Off  Size            Field
 *   0    u16             baud (not written)     375  6 x u16->u32    num_calls, uploads,
 *   2    u32             system_calls                                downloads, upload_k,
 *   6    text 35         system_last_caller                          download_k, today_k
 *   170  text 8          timelog_start_date     387  u16, u16        time_used, screen_length
 *   179  31 x u16        timelog_busy           391  u8, u8          last_pwd_change, attribute2
 *   241  text 35         user_name              393  u8->u16         user_group
 *   277  text 25         user_location          394  u16->u32        user_xi_record
 *   303  text 15         user_password          399  u8              event_status
 *   319  text 12         user_data_phone        400  text 5          event_start_time
 *   332  text 12         user_home_phone        406  3 x u8          event errorlevel, days, forced
 *   345  text 5          user_last_time         409  text 8          event_last_run
 *   351  text 8          user_last_date         418  2 x u8          netmail, echomail entered
 *   360  u8 + 4 bytes    attribute, flags       420  text 5          login_time
 *   365  u16->u32        user_credit            426  text 8          login_date
 *   367  u16->u32        user_pending           435  s16             time limit (written only)
 *   369  u16             user_messages          437  u32             user_login_sec
 *   371  u16->u32        user_last_read         441  u32             user_login_extra
 *   373  u16             user_security          445  4 x u16         record, read_thru,
 *                                                                    num_pages, download_limit
 * Short ending: 453 text 5 time_of_creation, 459 text 15 logon_password,
 *               475 u8 user_wants_chat.
 * Middle ending: 453 u8 user_wants_chat, 454 u8 n saved menus, 455 n texts
 *               of 8 in 9-byte slots (room for 20), 635 text 8 menu entry n.
 * Long block at 476: see LONG_BLOCK; extended record: see EXTENDED.
 *
 * A text is a length byte and its characters; a length above the slot's
 * maximum reads as an empty text.  The bytes read are kept, so bytes the
 * kit does not know go back as they were; bytes after the layout are
 * copied from the file at write-back.
 */
#include <cstddef>

#include "core/subsystems.h"
#include "platform/bytes.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/files.h"

namespace wk {
namespace {

constexpr size_t BASE_SIZE = 453;
constexpr size_t SHORT_SIZE = 476;
constexpr size_t MIDDLE_MAX = 644;
constexpr size_t LONG_BLOCK_AT = 476;
constexpr size_t LONG_SIZE = LONG_BLOCK_AT + 1017;
constexpr size_t EXTENDED_SIZE = 2363;
constexpr size_t MIDDLE_MENUS = 20;
constexpr size_t MENU_SLOT = 9;
constexpr size_t EXTENDED_STATUSLINE = 2263;
// Larger files are not EXITINFO records; the write-back will not copy them.
constexpr size_t FILE_LIMIT = 1024 * 1024;

enum class Kind { u8, u16, u32, u8_wide, u16_wide, text, text_array, block, u16_array };

// One field: its place in the record and in WK_CONTROL.
struct Field {
    size_t at;
    Kind kind;
    size_t field;  // offset in wk_control_t
    size_t max;    // characters of a text, bytes of a block, entries of an array
    size_t cap;    // size of the control-record text (or of one array entry)
    size_t count;  // texts in an array
    size_t slot;   // bytes between array texts in the record
};

#define F_U8(at, f) {at, Kind::u8, offsetof(wk_control_t, f), 1, 1, 1, 1}
#define F_U16(at, f) {at, Kind::u16, offsetof(wk_control_t, f), 2, 2, 1, 2}
#define F_U32(at, f) {at, Kind::u32, offsetof(wk_control_t, f), 4, 4, 1, 4}
#define F_U8W(at, f) {at, Kind::u8_wide, offsetof(wk_control_t, f), 1, 2, 1, 1}
#define F_U16W(at, f) {at, Kind::u16_wide, offsetof(wk_control_t, f), 2, 4, 1, 2}
#define F_TEXT(at, n, f) {at, Kind::text, offsetof(wk_control_t, f), n, sizeof(wk_control_t::f), 1, n + 1}
#define F_TEXTS(at, n, count, f) \
    {at, Kind::text_array, offsetof(wk_control_t, f), n, sizeof(wk_control_t::f[0]), count, n + 1}
#define F_BLOCK(at, n, f) {at, Kind::block, offsetof(wk_control_t, f), n, n, 1, n}
#define F_U16S(at, count, f) {at, Kind::u16_array, offsetof(wk_control_t, f), 2, 2, count, 2}

static_assert(sizeof(wk_control_t::timelog_busy) == 62, "31 busy counters");
static_assert(sizeof(wk_control_t::menu_stack[0]) == MENU_SLOT, "menu slots of 9 bytes");

const Field BASE[] = {
    F_U32(2, system_calls), F_TEXT(6, 35, system_last_caller),
    F_TEXT(170, 8, timelog_start_date), F_U16S(179, 31, timelog_busy),
    F_TEXT(241, 35, user_name), F_TEXT(277, 25, user_location),
    F_TEXT(303, 15, user_password), F_TEXT(319, 12, user_data_phone),
    F_TEXT(332, 12, user_home_phone), F_TEXT(345, 5, user_last_time),
    F_TEXT(351, 8, user_last_date), F_U8(360, user_attribute), F_BLOCK(361, 4, user_flags),
    F_U16W(365, user_credit), F_U16W(367, user_pending), F_U16(369, user_messages),
    F_U16W(371, user_last_read), F_U16(373, user_security), F_U16W(375, user_num_calls),
    F_U16W(377, user_uploads), F_U16W(379, user_downloads), F_U16W(381, user_upload_k),
    F_U16W(383, user_download_k), F_U16W(385, user_today_k), F_U16(387, user_time_used),
    F_U16(389, user_screen_length), F_U8(391, user_last_pwd_change),
    F_U8(392, user_attribute2), F_U8W(393, user_group), F_U16W(394, user_xi_record),
    F_U8(399, event_status), F_TEXT(400, 5, event_start_time), F_U8(406, event_errorlevel),
    F_U8(407, event_days), F_U8(408, event_forced), F_TEXT(409, 8, event_last_run),
    F_U8(418, netmail_entered), F_U8(419, echomail_entered), F_TEXT(420, 5, login_time),
    F_TEXT(426, 8, login_date), F_U32(437, user_login_sec), F_U32(441, user_login_extra),
    F_U16(445, user_record), F_U16(447, user_read_thru), F_U16(449, user_num_pages),
    F_U16(451, user_download_limit),
};

const Field SHORT_ENDING[] = {
    F_TEXT(453, 5, time_of_creation), F_TEXT(459, 15, logon_password), F_U8(475, user_wants_chat),
};

#define B(offset) (LONG_BLOCK_AT + (offset))
const Field LONG_BLOCK[] = {
    F_U16(B(0), user_deducted_time), F_TEXTS(B(2), 8, 50, menu_stack),
    F_U8(B(452), menu_stack_pointer), F_TEXT(B(453), 35, user_handle),
    F_TEXT(B(489), 80, user_comment), F_TEXT(B(570), 8, user_first_call),
    F_BLOCK(B(579), 25, user_combined), F_TEXT(B(604), 8, user_birthday),
    F_TEXT(B(613), 8, user_sub_date), F_U8(B(622), user_screen_width),
    F_U8W(B(623), user_msg_area), F_U8W(B(624), user_file_area), F_U8(B(625), user_language),
    F_U8(B(626), user_date_format), F_TEXT(B(627), 35, user_forward_to),
    F_U8(B(706), error_free_connect), F_U8(B(707), sysop_next), F_U8(B(708), emsi_session),
    F_TEXT(B(709), 40, emsi_crtdef), F_TEXT(B(750), 40, emsi_protocols),
    F_TEXT(B(791), 40, emsi_capabilities), F_TEXT(B(832), 40, emsi_requests),
    F_TEXT(B(873), 40, emsi_software), F_U8(B(914), hold_attr1), F_U8(B(915), hold_attr2),
    F_U8(B(916), hold_len),
};
#undef B

const Field EXTENDED[] = {
    F_U16W(0, baud), F_U32(2, system_calls), F_TEXT(6, 35, system_last_caller),
    F_TEXT(170, 8, timelog_start_date), F_U16S(179, 31, timelog_busy),
    F_TEXT(241, 35, user_name), F_TEXT(277, 25, user_location), F_TEXT(303, 50, user_org),
    F_TEXTS(354, 50, 3, user_address), F_TEXT(507, 35, user_handle),
    F_TEXT(543, 80, user_comment), F_U32(624, user_password_crc),
    F_TEXT(628, 15, user_data_phone), F_TEXT(644, 15, user_home_phone),
    F_TEXT(660, 5, user_last_time), F_TEXT(666, 8, user_last_date),
    F_U8(675, user_attribute), F_U8(676, user_attribute2), F_BLOCK(677, 4, user_flags),
    F_U32(681, user_credit), F_U32(685, user_pending), F_U16(689, user_messages),
    F_U16(691, user_security), F_U32(693, user_last_read), F_U32(697, user_num_calls),
    F_U32(701, user_uploads), F_U32(705, user_downloads), F_U32(709, user_upload_k),
    F_U32(713, user_download_k), F_U32(717, user_today_k), F_U16(721, user_time_used),
    F_U16(723, user_screen_length), F_U8(725, user_last_pwd_change), F_U16(726, user_group),
    F_BLOCK(728, 200, user_combined), F_TEXT(1128, 8, user_first_call),
    F_TEXT(1137, 8, user_birthday), F_TEXT(1146, 8, user_sub_date),
    F_U8(1155, user_screen_width), F_U8(1156, user_language), F_U8(1157, user_date_format),
    F_TEXT(1158, 35, user_forward_to), F_U16(1194, user_msg_area), F_U16(1196, user_file_area),
    F_U8(1198, user_protocol), F_U16(1199, user_file_group), F_U8(1201, user_last_dob_check),
    F_U8(1202, user_sex), F_U32(1203, user_xi_record), F_U16(1207, user_msg_group),
    F_U8(1257, event_status), F_TEXT(1258, 5, event_start_time), F_U8(1264, event_errorlevel),
    F_U8(1265, event_days), F_U8(1266, event_forced), F_TEXT(1267, 8, event_last_run),
    F_U8(1276, netmail_entered), F_U8(1277, echomail_entered), F_TEXT(1278, 5, login_time),
    F_TEXT(1284, 8, login_date), F_U16(1293, user_timelimit), F_U32(1295, user_login_sec),
    F_U16(1299, user_record), F_U16(1301, user_read_thru), F_U16(1303, user_num_pages),
    F_U16(1305, user_download_limit), F_TEXT(1307, 5, time_of_creation),
    F_U32(1313, logon_password_crc), F_U8(1317, user_wants_chat),
    F_U16(1318, user_deducted_time), F_TEXTS(1320, 8, 50, menu_stack),
    F_U8(1770, menu_stack_pointer), F_U8(1971, error_free_connect), F_U8(1972, sysop_next),
    F_U8(1973, emsi_session), F_TEXT(1974, 40, emsi_crtdef), F_TEXT(2015, 40, emsi_protocols),
    F_TEXT(2056, 40, emsi_capabilities), F_TEXT(2097, 40, emsi_requests),
    F_TEXT(2138, 40, emsi_software), F_U8(2179, hold_attr1), F_U8(2180, hold_attr2),
    F_U8(2181, hold_len), F_TEXT(2182, 77, page_reason), F_TEXT(2264, 8, last_cost_menu),
    F_U16(2273, menu_cost_per_min), F_U8(2276, user_rip),
};

unsigned char *field_of(wk_control_t &c, const Field &f)
{
    return reinterpret_cast<unsigned char *>(&c) + f.field;
}

template <typename T> T &as(unsigned char *p)
{
    return *reinterpret_cast<T *>(p);
}

void read_field(const Bytes &record, const Field &f, wk_control_t &c)
{
    unsigned char *p = field_of(c, f);
    switch (f.kind) {
    case Kind::u8: *p = record.get_u8(f.at); break;
    case Kind::u16: as<uint16_t>(p) = record.get_u16le(f.at); break;
    case Kind::u32: as<uint32_t>(p) = record.get_u32le(f.at); break;
    case Kind::u8_wide: as<uint16_t>(p) = record.get_u8(f.at); break;
    case Kind::u16_wide: as<uint32_t>(p) = record.get_u16le(f.at); break;
    case Kind::text: record.get_text(f.at, f.max, reinterpret_cast<char *>(p), f.cap); break;
    case Kind::text_array:
        for (size_t i = 0; i < f.count; ++i)
            record.get_text(f.at + i * f.slot, f.max, reinterpret_cast<char *>(p + i * f.cap), f.cap);
        break;
    case Kind::block: record.get_block(f.at, p, f.max); break;
    case Kind::u16_array:
        for (size_t i = 0; i < f.count; ++i)
            as<uint16_t>(p + 2 * i) = record.get_u16le(f.at + 2 * i);
        break;
    }
}

void write_field(Bytes &record, const Field &f, wk_control_t &c)
{
    unsigned char *p = field_of(c, f);
    switch (f.kind) {
    case Kind::u8: record.put_u8(f.at, *p); break;
    case Kind::u16: record.put_u16le(f.at, as<uint16_t>(p)); break;
    case Kind::u32: record.put_u32le(f.at, as<uint32_t>(p)); break;
    case Kind::u8_wide: record.put_u8(f.at, static_cast<uint8_t>(as<uint16_t>(p))); break;
    case Kind::u16_wide: record.put_u16le(f.at, static_cast<uint16_t>(as<uint32_t>(p))); break;
    case Kind::text: record.put_text(f.at, f.max, reinterpret_cast<char *>(p)); break;
    case Kind::text_array:
        for (size_t i = 0; i < f.count; ++i)
            record.put_text(f.at + i * f.slot, f.max, reinterpret_cast<char *>(p + i * f.cap));
        break;
    case Kind::block: record.put_block(f.at, p, f.max); break;
    case Kind::u16_array:
        for (size_t i = 0; i < f.count; ++i)
            record.put_u16le(f.at + 2 * i, as<uint16_t>(p + 2 * i));
        break;
    }
}

template <size_t N> void read_fields(const Bytes &record, const Field (&fields)[N])
{
    for (const Field &f : fields)
        read_field(record, f, WK_CONTROL);
}

template <size_t N> void write_fields(Bytes &record, const Field (&fields)[N])
{
    for (const Field &f : fields)
        write_field(record, f, WK_CONTROL);
}

ExitInfoLayout layout_for_size(long long size)
{
    if (size < static_cast<long long>(BASE_SIZE))
        return ExitInfoLayout::none;
    if (size <= static_cast<long long>(SHORT_SIZE))
        return ExitInfoLayout::short_ending;
    if (size < static_cast<long long>(LONG_SIZE))
        return ExitInfoLayout::middle_ending;
    if (size < static_cast<long long>(EXTENDED_SIZE))
        return ExitInfoLayout::long_block;
    return ExitInfoLayout::extended;
}

size_t bytes_of_layout(ExitInfoLayout layout, size_t file_size)
{
    switch (layout) {
    case ExitInfoLayout::short_ending: return SHORT_SIZE;
    case ExitInfoLayout::middle_ending: return file_size < MIDDLE_MAX ? file_size : MIDDLE_MAX;
    case ExitInfoLayout::long_block: return LONG_SIZE;
    case ExitInfoLayout::extended: return EXTENDED_SIZE;
    default: return 0;
    }
}

uint8_t drop_type_of(ExitInfoLayout layout)
{
    switch (layout) {
    case ExitInfoLayout::short_ending: return WK_DROP_EXITINFO_SHORT;
    case ExitInfoLayout::middle_ending: return WK_DROP_EXITINFO_MIDDLE;
    case ExitInfoLayout::long_block: return WK_DROP_EXITINFO_LONG;
    default: return WK_DROP_EXITINFO_EXTENDED;
    }
}

size_t saved_menus(uint8_t n)
{
    return n < MIDDLE_MENUS ? n : MIDDLE_MENUS;
}

void read_middle_ending(const Bytes &record)
{
    wk_control_t &c = WK_CONTROL;
    c.user_wants_chat = record.get_u8(453);
    const size_t n = saved_menus(record.get_u8(454));
    for (size_t i = 0; i < n; ++i)
        record.get_text(455 + i * MENU_SLOT, 8, c.menu_stack[i]);
    c.menu_stack_pointer = static_cast<uint8_t>(n);
    record.get_text(635, 8, c.menu_stack[n]);
}

void write_middle_ending(Bytes &record)
{
    wk_control_t &c = WK_CONTROL;
    record.put_u8(453, c.user_wants_chat);
    const size_t n = saved_menus(c.menu_stack_pointer);
    record.put_u8(454, static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
        record.put_text(455 + i * MENU_SLOT, 8, c.menu_stack[i]);
    record.put_text(635, 8, c.menu_stack[n]);
}

void take_terminal_bits()
{
    wk_control_t &c = WK_CONTROL;
    c.user_ansi = (c.user_attribute & 0x08) != 0;
    c.user_avatar = (c.user_attribute2 & 0x02) != 0;
}

}  // namespace

bool read_exitinfo_bbs(const std::string &path)
{
    wk_control_t &c = WK_CONTROL;
    DropState &s = drop_state();
    const ExitInfoLayout layout = layout_for_size(plat::file_size(path));
    std::string bytes;
    if (layout == ExitInfoLayout::none || !plat::read_file(path, &bytes, FILE_LIMIT))
        return false;
    const size_t wanted = bytes_of_layout(layout, bytes.size());
    if (bytes.size() < BASE_SIZE)
        return false;  // the file shrank since its size was taken
    const bool complete = bytes.size() >= wanted;
    bytes.resize(complete ? wanted : bytes.size());
    Bytes record(reinterpret_cast<uint8_t *>(&bytes[0]), bytes.size());
    if (layout == ExitInfoLayout::extended) {
        read_fields(record, EXTENDED);
        s.first_statusline = record.get_u8(EXTENDED_STATUSLINE) - 1;
        status_set_dropfile_page(s.first_statusline);
    } else {
        c.baud = record.get_u16le(0);
        read_fields(record, BASE);
    }
    take_terminal_bits();
    if (!complete)
        return false;  // a short read: what was copied stays, the file is ignored
    if (layout == ExitInfoLayout::middle_ending) {
        read_middle_ending(record);
    } else if (layout != ExitInfoLayout::extended) {
        read_fields(record, SHORT_ENDING);
        if (layout == ExitInfoLayout::long_block)
            read_fields(record, LONG_BLOCK);
    }
    c.drop_file_type = drop_type_of(layout);
    c.exitinfo_read = 1;
    c.user_page_pausing = (c.user_attribute & 0x04) != 0;
    s.exitinfo_path = path;
    s.exitinfo_layout = layout;
    s.exitinfo_bytes = bytes;
    return true;
}

bool write_exitinfo_bbs(const std::string &path)
{
    wk_control_t &c = WK_CONTROL;
    const DropState &s = drop_state();
    if (s.exitinfo_layout == ExitInfoLayout::none)
        return false;
    std::string current;
    if (!plat::read_file(path, &current, FILE_LIMIT) || current.size() >= FILE_LIMIT)
        return false;
    std::string bytes = s.exitinfo_bytes;
    Bytes record(reinterpret_cast<uint8_t *>(&bytes[0]), bytes.size());
    if (s.exitinfo_layout == ExitInfoLayout::extended) {
        write_fields(record, EXTENDED);
        if (status_uses_dropfile_page())
            record.put_u8(EXTENDED_STATUSLINE, static_cast<uint8_t>(c.statusline_current + 1));
    } else {
        write_fields(record, BASE);
        record.put_u16le(435, static_cast<uint16_t>(c.user_timelimit));
        if (s.exitinfo_layout == ExitInfoLayout::middle_ending) {
            write_middle_ending(record);
        } else {
            write_fields(record, SHORT_ENDING);
            if (s.exitinfo_layout == ExitInfoLayout::long_block)
                write_fields(record, LONG_BLOCK);
        }
    }
    if (current.size() > bytes.size())
        bytes += current.substr(bytes.size());
    return plat::replace_file(path, bytes);
}

}  // namespace wk
