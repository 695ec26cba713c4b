/*
 * rip_commands.cpp - one function per RIPscrip drawing and control command,
 * in the command letters and MegaNum widths of RIPscrip 1.54.  Coordinates
 * are pixels on the 640 x 350 screen; the terminal clips what lies outside.
 */
#include <string>

#include "rip/rip.h"
#include "rip/rip_layer.h"

using namespace rip_layer;

namespace {

// A one-place field: the values 0-35 as one MegaNum digit.
std::string digit(int value) { return meganum(value, 1); }
// One character wide, so the fields after it keep their places.
std::string flag(bool on) { return on ? "1" : "0"; }

// points holds x, y pairs, so it must have 2 * count values. Three points send the count as "03"
// and then twelve digits.
void send_points(const char *letter, int count, const int *points)
{
    // Built by appending, because format_command works in FORMAT_BUFFER bytes and would cut a long
    // point list short.
    std::string command = letter + meganum(count, 2);
    for (int i = 0; points && i < 2 * count; ++i)
        command += meganum(points[i], 2);
    send_command(command);
}

// letter carries the leading "|" and passes through the formatter, so it must hold no marker byte.
// rip_line(0, 0, 639, 349) becomes "|L0000HR9P": 639 is 17 * 36 + 27 and 349 is 9 * 36 + 25.
void send_four(const char *letter, int x0, int y0, int x1, int y1)
{
    send_command(format_command("%s" RIP_M2 RIP_M2 RIP_M2 RIP_M2, letter, x0, y0, x1, y1));
}

// Arcs and pie slices: centre, start and end angle, radius.
void send_arc(const char *letter, int x, int y, int start, int end, int radius)
{
    // Angles go out as given: 360 becomes "A0", while a negative one becomes two blanks, which
    // keeps the later fields in place.
    send_command(format_command("%s" RIP_M2 RIP_M2 RIP_M2 RIP_M2 RIP_M2, letter, x, y, start, end,
                                radius));
}

// Ovals, their arcs and pie slices: as an arc, with two radii.
void send_oval(const char *letter, int x, int y, int start, int end, int x_radius, int y_radius)
{
    send_command(format_command("%s" RIP_M2 RIP_M2 RIP_M2 RIP_M2 RIP_M2 RIP_M2, letter, x, y, start,
                                end, x_radius, y_radius));
}

}  // namespace

// The corners are text cells counted from 0, not pixels. The layout after_send_file restores, 0,
// 0, 79, 22 with wrap and size 2, becomes "|w0000270M12".
void rip_text_window(int x0, int y0, int x1, int y1, bool wrap, int size)
{
    send_command(format_command("|w" RIP_M2 RIP_M2 RIP_M2 RIP_M2 "%s%s", x0, y0, x1, y1,
                                flag(wrap).c_str(), digit(size).c_str()));
}

void rip_viewport(int x0, int y0, int x1, int y1) { send_four("|v", x0, y0, x1, y1); }
void rip_reset_windows() { send_command("|*"); }
// Case picks the command: "|e" clears the text window, "|E" the graphics viewport.
void rip_erase_window() { send_command("|e"); }
void rip_erase_view() { send_command("|E"); }

void rip_move_cursor(int column, int row)
{
    send_command(format_command("|g" RIP_M2 RIP_M2, column, row));
}

void rip_home() { send_command("|H"); }
void rip_erase_eol() { send_command("|>"); }

void rip_colour(int colour)
{
    // Recorded even when send_command drops the command for a caller without RIP, so
    // rip_current_colour gives the last colour asked for. rip_box comes through here four times
    // and leaves its corner colour as the current one.
    state().colour = colour;
    send_command(format_command("|c" RIP_M2, colour));
}

// colours must hold 16 values; null sends sixteen zeros, so the command keeps its full length.
void rip_palette(const int colours[16])
{
    std::string command = "|Q";
    for (int i = 0; i < 16; ++i)
        command += meganum(colours ? colours[i] : 0, 2);
    send_command(command);
}

void rip_one_palette(int colour, int value)
{
    send_command(format_command("|a" RIP_M2 RIP_M2, colour, value));
}

void rip_write_mode(int mode) { send_command(format_command("|W" RIP_M2, mode)); }
void rip_move(int x, int y) { send_command(format_command("|m" RIP_M2 RIP_M2, x, y)); }
void rip_text(const char *text) { send_command("|T" + escape_text(text), true); }

void rip_text_at(int x, int y, const char *text)
{
    // With x 10, y 20 and the text "A|B" the command is "|@0A0KA\|B".
    send_command(format_command("|@" RIP_M2 RIP_M2, x, y) + escape_text(text), true);
}

void rip_text_style(int font, int direction, int size)
{
    // Remembered for rip_text_style_in_force, which compares all three values.
    LayerState &s = state();
    s.font = font;
    s.direction = direction;
    s.size = size;
    send_command(format_command("|Y" RIP_M2 RIP_M2 RIP_M2 "00", font, direction, size));
}

void rip_pixel(int x, int y) { send_command(format_command("|X" RIP_M2 RIP_M2, x, y)); }
void rip_line(int x0, int y0, int x1, int y1) { send_four("|L", x0, y0, x1, y1); }
void rip_rectangle(int x0, int y0, int x1, int y1) { send_four("|R", x0, y0, x1, y1); }
// Filled with the pattern and colour of the last rip_fill_style, so that must be sent first, as
// rip_box does.
void rip_bar(int x0, int y0, int x1, int y1) { send_four("|B", x0, y0, x1, y1); }

void rip_circle(int x, int y, int radius)
{
    send_command(format_command("|C" RIP_M2 RIP_M2 RIP_M2, x, y, radius));
}

void rip_oval(int x, int y, int start, int end, int x_radius, int y_radius)
{
    send_oval("|O", x, y, start, end, x_radius, y_radius);
}

// Takes no angles, so send_four fits: its last two values are radii here, not a corner.
void rip_filled_oval(int x, int y, int x_radius, int y_radius)
{
    send_four("|o", x, y, x_radius, y_radius);
}

void rip_arc(int x, int y, int start, int end, int radius)
{
    send_arc("|A", x, y, start, end, radius);
}

void rip_oval_arc(int x, int y, int start, int end, int x_radius, int y_radius)
{
    send_oval("|V", x, y, start, end, x_radius, y_radius);
}

void rip_pie_slice(int x, int y, int start, int end, int radius)
{
    send_arc("|I", x, y, start, end, radius);
}

void rip_oval_pie_slice(int x, int y, int start, int end, int x_radius, int y_radius)
{
    send_oval("|i", x, y, start, end, x_radius, y_radius);
}

void rip_bezier(const int points[8], int segments)
{
    std::string command = "|Z";
    for (int i = 0; i < 8; ++i)
        command += meganum(points ? points[i] : 0, 2);
    send_command(command + meganum(segments, 2));
}

void rip_polygon(int count, const int *points) { send_points("|P", count, points); }
void rip_fill_polygon(int count, const int *points) { send_points("|p", count, points); }
void rip_polyline(int count, const int *points) { send_points("|l", count, points); }

void rip_flood_fill(int x, int y, int border)
{
    send_command(format_command("|F" RIP_M2 RIP_M2 RIP_M2, x, y, border));
}

// The pattern is a 16-bit mask and needs four digits: 65535 is "1EKF", while two digits end at
// 1295.
void rip_line_style(int style, int pattern, int thickness)
{
    send_command(format_command("|=" RIP_M2 RIP_M4 RIP_M2, style, pattern, thickness));
}

void rip_fill_style(int pattern, int colour)
{
    send_command(format_command("|S" RIP_M2 RIP_M2, pattern, colour));
}

// One value per pattern row, its bits being the pixels; a full row, 255, goes out as "73". Null
// sends eight empty rows.
void rip_fill_pattern(const int rows[8], int colour)
{
    std::string command = "|s";
    for (int i = 0; i < 8; ++i)
        command += meganum(rows ? rows[i] : 0, 2);
    send_command(command + meganum(colour, 2));
}

void rip_mouse_region(int x0, int y0, int x1, int y1, bool invert, bool reset,
                      const char *host_command)
{
    // host_command is escaped like other text, so a raw carriage return in it arrives as a blank.
    send_command(format_command("|1M00" RIP_M2 RIP_M2 RIP_M2 RIP_M2 "%s%s00000", x0, y0, x1, y1,
                                flag(invert).c_str(), flag(reset).c_str()) +
                 escape_text(host_command));
}

// Opens a text region: the rip_region_text lines come next and rip_end_text closes it.
void rip_begin_text(int x0, int y0, int x1, int y1)
{
    send_command(format_command("|1T" RIP_M2 RIP_M2 RIP_M2 RIP_M2 "00", x0, y0, x1, y1));
}

void rip_region_text(bool justify, const char *text)
{
    send_command("|1t" + flag(justify) + escape_text(text));
}

void rip_end_text() { send_command("|1E"); }
// Copies the area to the terminal's clipboard, replacing what it held. rip_write_icon and
// rip_put_image then work from that clipboard, so this must come first.
void rip_get_image(int x0, int y0, int x1, int y1)
{
    send_command(format_command("|1C" RIP_M2 RIP_M2 RIP_M2 RIP_M2 "0", x0, y0, x1, y1));
}

void rip_put_image(int x, int y, int mode)
{
    send_command(format_command("|1P" RIP_M2 RIP_M2 RIP_M2 "0", x, y, mode));
}

void rip_write_icon(const char *name) { send_command("|1W0" + escape_text(name)); }

void rip_load_icon(int x, int y, int mode, bool clipboard, const char *name)
{
    send_command(format_command("|1I" RIP_M2 RIP_M2 RIP_M2 "%s10", x, y, mode,
                                flag(clipboard).c_str()) +
                 escape_text(name));
}

void rip_define(int flags, const char *text)
{
    send_command("|1D" + meganum(flags, 3) + "00" + escape_text(text));
}

// The escape byte stays at the end of its literal, since a hex digit written right after \x1b
// would be read as part of it.
void rip_query(int mode, const char *text)
{
    send_command("|1\x1b" + digit(mode) + "000" + escape_text(text));
}

// Only a destination line is given, so the copy keeps its columns.
void rip_copy_region(int x0, int y0, int x1, int y1, int dest_line)
{
    send_command(format_command("|1G" RIP_M2 RIP_M2 RIP_M2 RIP_M2 "00" RIP_M2, x0, y0, x1, y1,
                                dest_line));
}

void rip_read_scene(const char *name) { send_command("|1R00000000" + escape_text(name)); }

void rip_file_query(int mode, const char *name)
{
    send_command("|1F" + meganum(mode, 2) + "0000" + escape_text(name));
}

void rip_enter_block_mode(int mode, int protocol, int file_type, const char *name)
{
    send_command("|9\x1b" + digit(mode) + digit(protocol) + meganum(file_type, 2) + "0000" +
                 escape_text(name) + "<>");
}

void rip_no_more() { send_command("|#|#|#"); }
